// Compiled expressions (COrvaneParser::Compile), inputs set without text
// (Variable) and the value with its reading in one pass.
#include "EngineTestSupport.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using OrvaneTest::CatchEngineError;
using OrvaneTest::SameDouble;
using OrvaneTest::SEngineError;

// What one evaluation gives, by whichever road.
struct SOutcome
{
    double dValue = 0;
    SEngineError error;
    bool bWarning = false;
    std::string strWarning;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
};

SOutcome ByEvaluate(COrvaneParser& parser, const std::string& text)
{
    SOutcome outcome;
    CatchEngineError(outcome.error, [&] { outcome.dValue = parser.Evaluate(text); });
    outcome.bWarning = parser.HasWarning();
    outcome.strWarning = parser.GetWarningMsg();
    parser.GetIgnoredInput(outcome.lIgnoredPos, outcome.lIgnoredLength);
    return outcome;
}

SOutcome ByExpression(COrvaneExpression& expression)
{
    SOutcome outcome;
    CatchEngineError(outcome.error, [&] { outcome.dValue = expression.Evaluate(); });
    outcome.bWarning = expression.HasWarning();
    outcome.strWarning = expression.GetWarningMsg();
    expression.GetIgnoredInput(outcome.lIgnoredPos, outcome.lIgnoredLength);
    return outcome;
}

// The compiled expression gives what Evaluate gives on a copy of the parser,
// and leaves the parser's variables as the copy's.
::testing::AssertionResult SameAsEvaluate(COrvaneParser& parser, COrvaneExpression& expression)
{
    COrvaneParser reference(parser);
    const SOutcome expected = ByEvaluate(reference, expression.GetExpression());
    const SOutcome actual = ByExpression(expression);
    const std::string text = OrvaneTest::Printable(expression.GetExpression());
    if (expected.error.bThrown != actual.error.bThrown || expected.error.iNumber != actual.error.iNumber ||
        expected.error.lPos != actual.error.lPos || expected.error.strMessage != actual.error.strMessage)
        return ::testing::AssertionFailure()
               << text << ": error " << actual.error.iNumber << " at " << actual.error.lPos << " ("
               << actual.error.strMessage << "), expected " << expected.error.iNumber << " at "
               << expected.error.lPos << " (" << expected.error.strMessage << ")";
    if (!expected.error.bThrown)
    {
        if (const auto same = SameDouble(actual.dValue, expected.dValue); !same)
            return ::testing::AssertionFailure() << text << ": " << same.message();
        if (expected.bWarning != actual.bWarning || expected.strWarning != actual.strWarning)
            return ::testing::AssertionFailure() << text << ": warning '" << actual.strWarning
                                                 << "', expected '" << expected.strWarning << "'";
        if (expected.lIgnoredPos != actual.lIgnoredPos || expected.lIgnoredLength != actual.lIgnoredLength)
            return ::testing::AssertionFailure()
                   << text << ": ignored " << actual.lIgnoredPos << "+" << actual.lIgnoredLength
                   << ", expected " << expected.lIgnoredPos << "+" << expected.lIgnoredLength;
    }
    const auto& expectedVariables = reference.GetVariables();
    const auto& actualVariables = parser.GetVariables();
    if (expectedVariables.size() != actualVariables.size())
        return ::testing::AssertionFailure() << text << ": " << actualVariables.size()
                                             << " variables, expected " << expectedVariables.size();
    for (auto it = actualVariables.begin(), itExpected = expectedVariables.begin();
         it != actualVariables.end(); ++it, ++itExpected)
        if (it->first != itExpected->first || !SameDouble(it->second, itExpected->second))
            return ::testing::AssertionFailure() << text << ": variable " << it->first << " differs";
    return ::testing::AssertionSuccess();
}

TEST(Variable, CreatesWithZeroAndStaysValid)
{
    COrvaneParser parser;
    double& a = parser.Variable("a");
    EXPECT_TRUE(SameDouble(a, 0.0));
    a = 1.1;
    EXPECT_TRUE(SameDouble(parser.Evaluate("a"), 1.1));
    parser.Evaluate("a=2.5");
    EXPECT_TRUE(SameDouble(a, 2.5));
    EXPECT_EQ(&parser.Variable("a"), &a);
    parser.Evaluate("b_2=1"); // another variable leaves the reference valid
    a = 3;
    EXPECT_TRUE(SameDouble(parser.Evaluate("a+b_2"), 4.0));
    const std::vector<std::string> names = {"a", "b_2", "e", "pi"};
    std::vector<std::string> seen;
    for (const auto& [name, value] : parser.GetVariables())
        seen.push_back(name);
    EXPECT_EQ(seen, names);
}

TEST(Variable, RefusesWhatIsNotAVariableAndCreatesNothing)
{
    const struct
    {
        std::string name;
        int iNumber;
        long lPos;
    } cases[] = {
        {"", 1004, 0},     {"2x", 1001, 1},    {"x y", 1001, 2}, {"x+", 1001, 2},
        {"\xB0", 1001, 1}, {"pi", 5001, 0},    {"e", 5001, 0},   {"sin", 3003, 0},
        {"Ans", 3003, 0},  {"sqrtn", 3003, 0}, {"x;", 1001, 2},  {std::string("a\0b", 3), 1001, 2},
    };
    for (const auto& c : cases)
    {
        COrvaneParser parser;
        SEngineError error;
        CatchEngineError(error, [&] { parser.Variable(c.name); });
        EXPECT_TRUE(error.bThrown) << OrvaneTest::Printable(c.name);
        EXPECT_EQ(error.iNumber, c.iNumber) << OrvaneTest::Printable(c.name);
        EXPECT_EQ(error.lPos, c.lPos) << OrvaneTest::Printable(c.name);
        EXPECT_EQ(parser.GetVariables().size(), 2u) << OrvaneTest::Printable(c.name);
    }
    COrvaneParser parser; // names the tokenizer reads are taken as they are
    for (const char* name : {"_", "Sin", "E", "x1", "PI", "sum_"})
        EXPECT_NO_THROW(parser.Variable(name)) << name;
    EXPECT_EQ(parser.GetVariables().size(), 8u);
}

TEST(EvaluateWithReading, ValueReadingAndAnswerInOnePass)
{
    COrvaneParser parser;
    std::string strReading = "old";
    EXPECT_TRUE(SameDouble(parser.Evaluate("1+2*3^2 7", strReading), 19.0));
    EXPECT_EQ(strReading, "1 + (2 * (3 ^ 2))");
    ASSERT_EQ(parser.GetAnswersHistory().size(), 1u);
    EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, "1+2*3^2 7");
    long lPos, lLength;
    EXPECT_TRUE(parser.GetIgnoredInput(lPos, lLength));
    EXPECT_EQ(lPos, 8);
    EXPECT_EQ(lLength, 1);

    EXPECT_TRUE(SameDouble(parser.Evaluate("x=0^0", strReading), 1.0));
    EXPECT_EQ(strReading, "x = 0 ^ 0");
    EXPECT_TRUE(parser.HasWarning());
    EXPECT_EQ(parser.GetVariables().count("x"), 1u);

    SEngineError error;
    CatchEngineError(error, [&] { parser.Evaluate("y=2+1/0", strReading); });
    EXPECT_EQ(error.iNumber, 2001);
    EXPECT_TRUE(strReading.empty());
    EXPECT_EQ(parser.GetAnswersHistory().size(), 2u);

    std::string strText = "-(2)";
    EXPECT_TRUE(SameDouble(parser.Evaluate(strText, strText), -2.0));
    EXPECT_EQ(strText, "-2");
    EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, "-(2)");
}

TEST(CompiledExpression, EmptyAndMovedFromRaiseAClearError)
{
    COrvaneParser parser;
    COrvaneExpression empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetExpression(), "");
    EXPECT_FALSE(empty.HasWarning());
    SEngineError error;
    CatchEngineError(error, [&] { empty.Evaluate(); });
    EXPECT_EQ(error.iNumber, 9009);
    EXPECT_EQ(error.lPos, 0);

    COrvaneExpression expression = parser.Compile("1+2");
    COrvaneExpression moved = std::move(expression);
    EXPECT_TRUE(expression.IsEmpty());
    EXPECT_TRUE(SameDouble(moved.Evaluate(), 3.0));
    SEngineError movedError;
    CatchEngineError(movedError, [&] { expression.Evaluate(); });
    EXPECT_EQ(movedError.iNumber, 9009);

    COrvaneExpression assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_TRUE(SameDouble(assigned.Evaluate(), 3.0));
    assigned = std::move(assigned); // itself: stays usable
    EXPECT_FALSE(assigned.IsEmpty());

    COrvaneExpression copy(assigned);
    copy = copy;
    EXPECT_EQ(copy.GetExpression(), "1+2");
    EXPECT_TRUE(SameDouble(copy.Evaluate(), 3.0));
    COrvaneExpression other = parser.Compile("0^0");
    other.Evaluate();
    copy = other; // a copy takes the last warning with it
    EXPECT_TRUE(copy.HasWarning());
    copy = COrvaneExpression();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(CompiledExpression, RecordsNoAnswerAndKeepsTheParsersWarning)
{
    COrvaneParser parser;
    parser.Evaluate("0^0+1 2");
    COrvaneExpression expression = parser.Compile("x=3*4 5 6");
    EXPECT_TRUE(SameDouble(expression.Evaluate(), 12.0));
    EXPECT_EQ(parser.GetAnswersHistory().size(), 1u);
    EXPECT_TRUE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");
    long lPos, lLength;
    EXPECT_TRUE(parser.GetIgnoredInput(lPos, lLength));
    EXPECT_EQ(lPos, 6);
    EXPECT_EQ(lLength, 1);
    EXPECT_FALSE(expression.HasWarning());
    EXPECT_TRUE(expression.GetIgnoredInput(lPos, lLength));
    EXPECT_EQ(lPos, 6);
    EXPECT_EQ(lLength, 3);
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("x"), 12.0));
    EXPECT_TRUE(SameAsEvaluate(parser, expression));
}

} // namespace

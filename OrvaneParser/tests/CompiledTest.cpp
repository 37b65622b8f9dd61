// Compiled expressions (COrvaneParser::Compile), inputs set without text
// (Variable) and the value with its reading in one pass.
#include "CompiledSupport.h"
#include "EngineTestSupport.h"
#include "ExpressionGenerator.h"
#include "SmallStack.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using OrvaneTest::ByEvaluate;
using OrvaneTest::ByExpression;
using OrvaneTest::CatchEngineError;
using OrvaneTest::CExpressionGenerator;
using OrvaneTest::SameAsEvaluate;
using OrvaneTest::SameDouble;
using OrvaneTest::SEngineError;
using OrvaneTest::SOutcome;

TEST(Variable, CreatesWithZeroAndStaysValid)
{
    // The reference returned by Variable and the name in an expression share one value: 1.1
    // written through a is what "a" evaluates to, and the assignment a=2.5 shows up in a without
    // fetching it again.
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
    // The names come back in alphabetical order, not in order of creation. e and pi are there
    // without being set, which is why a parser with no variables of its own counts 2 in the checks
    // below.
    const std::vector<std::string> names = {"a", "b_2", "e", "pi"};
    std::vector<std::string> seen;
    for (const auto& [name, value] : parser.GetVariables())
        seen.push_back(name);
    EXPECT_EQ(seen, names);
}

TEST(Variable, RefusesWhatIsNotAVariableAndCreatesNothing)
{
    // Two groups of refusals: text that is not a single name fails at the character that spoils
    // it, counted past that character ("2x" at 1, "x y" at 2), while a readable name that is
    // already a constant or a function fails at position 0. The last name is built with its
    // length, 3, because a plain literal would end at the null and pass as the valid name a.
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
        // A new parser for each name, so that the count of 2 below, e and pi, proves that this
        // very name was not created.
        COrvaneParser parser;
        SEngineError error;
        CatchEngineError(error, [&] { parser.Variable(c.name); });
        EXPECT_TRUE(error.bThrown) << OrvaneTest::Printable(c.name);
        EXPECT_EQ(error.iNumber, c.iNumber) << OrvaneTest::Printable(c.name);
        EXPECT_EQ(error.lPos, c.lPos) << OrvaneTest::Printable(c.name);
        EXPECT_EQ(parser.GetVariables().size(), 2u) << OrvaneTest::Printable(c.name);
    }
    COrvaneParser parser; // names the tokenizer reads are taken as they are
    // Case matters: Sin, E and PI are free although sin, e and pi are taken. The six names and the
    // two constants make the 8 expected below.
    for (const char* name : {"_", "Sin", "E", "x1", "PI", "sum_"})
        EXPECT_NO_THROW(parser.Variable(name)) << name;
    EXPECT_EQ(parser.GetVariables().size(), 8u);
}

TEST(EvaluateWithReading, ValueReadingAndAnswerInOnePass)
{
    COrvaneParser parser;
    std::string strReading = "old";
    // 3^2 is 9, times 2 is 18, plus 1 is 19. The 7 at index 8 is passed over: it is missing from
    // the reading and reported as ignored input, yet the history keeps the text with it.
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
    // A failing evaluation has to empty the reading, or the caller would be left with "x = 0 ^ 0"
    // from the call before. It records no answer either, so the history stays at the two that
    // succeeded.
    CatchEngineError(error, [&] { parser.Evaluate("y=2+1/0", strReading); });
    EXPECT_EQ(error.iNumber, 2001);
    EXPECT_TRUE(strReading.empty());
    EXPECT_EQ(parser.GetAnswersHistory().size(), 2u);

    std::string strText = "-(2)";
    // One string is both the input and the place for the reading. This works as long as the text
    // is no longer needed when the reading is written; the history entry, still "-(2)", shows that
    // it was not taken from the overwritten string.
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
    // An expression without compiled text can still be asked for its state, but evaluating it
    // raises 9009 at position 0. The moved-from expression below has to behave the same way.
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
    // The warning arises when 0^0 is evaluated, not when it is compiled, so without this call
    // there would be none for the copy to take over.
    other.Evaluate();
    copy = other; // a copy takes the last warning with it
    EXPECT_TRUE(copy.HasWarning());
    copy = COrvaneExpression();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(CompiledExpression, RecordsNoAnswerAndKeepsTheParsersWarning)
{
    COrvaneParser parser;
    // Gives the parser a warning, an ignored input and one answer of its own, which the evaluation
    // of the compiled expression must leave as they are.
    parser.Evaluate("0^0+1 2");
    // Its ignored input also starts at index 6 but is "5 6", 3 characters long, against 1 for the
    // parser's. The length is what tells the two records apart in the checks below.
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
    // Leaving the parser's history and warning alone does not extend to variables: the assignment
    // inside the expression writes to the parser.
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("x"), 12.0));
    EXPECT_TRUE(SameAsEvaluate(parser, expression));
}

// x=1.5, y=-2, Pi=3 and the answers 10, 20, 30.
COrvaneParser MakeEngine()
{
    COrvaneParser parser;
    // Assignments count as answers too, so the history holds six entries. Ans(1) is the newest,
    // 30, Ans(3) is 10, and Ans(9) lies beyond the end. z is not set here, so a case that reads z
    // before assigning it ends in the undefined variable error.
    for (const char* psz : {"x=1.5", "y=-2", "Pi=3", "10", "20", "30"})
        parser.Evaluate(psz);
    return parser;
}

// Every kind of operation and function, the errors of each family at their
// positions, errors behind earlier ones, warnings, ignored input and
// assignments: each compiled and evaluated twice, as Evaluate gives it.
const char* const kEquivalent[] = {
    // operations, folded and not
    "1+2*3",
    "x+y*x",
    "x-y-x",
    "x/y/x",
    "2^3^2",
    "x^y^2",
    "x^2",
    "x^0.5",
    "y^3",
    "(-8)^(1/3)",
    "7%3%2",
    "x%y",
    "-x",
    "--x",
    "+-+x",
    "-x^2",
    "x!",
    "3!",
    "(x+2.5)!",
    "x\xB0",
    "90\xB0",
    "-x\xB0!",
    "2*pi*x",
    "e^x",
    "((((x))))",
    "(x+1)*(x-1)/(x*x+1)",
    "1.5*(2.25-0.75)+12.125",
    "x*x*x*x*x",
    "5 7*x",
    "x 1 2",
    "x;1",
    std::string("x\0+1", 4).c_str(),
    "0.1+0.2",
    "1e5",
    "x^-1",
    // products with the sum or difference that takes them, also around a read
    "y-x*x",
    "x*y-1",
    "1+x*y",
    "x*y+x",
    "x*y+z",
    "z*x+y",
    "z-x*y",
    "x*y-z",
    "(x*y+1)*x-y",
    "x*y*x+y*x-1",
    "x*(y+1)",
    "(x=2)*x+x",
    "x*(x=3)+x",
    "x*y+(x=4)",
    "x+x*(x=5)",
    "2*3+x",
    "x*2+3*4",
    // every pair of +, - and * in both orders
    "x+y+x",
    "x+y-x",
    "(x+y)*x",
    "x-(y+x)",
    "x-y-x",
    "(x-y)*y",
    "x*(x+y)",
    "y-(x-y)",
    "x*(y-x)",
    "x*(x*y)",
    "x*y*x",
    "(x+y)*(x-y)",
    "1-(x-y)*(y-x)+z",
    "x+y+z+x",
    // every function
    "abs(y)",
    "Acos(x/2)",
    "Asin(-0.5)",
    "Atan(y/4)",
    "cos(x)",
    "cosh(x)",
    "deg(x)",
    "exp(x)",
    "ln(x)",
    "log(x)",
    "logn(x,2)",
    "nAp(10,3)",
    "nCp(x*4,2)",
    "rad(x)",
    "sin(x)",
    "sinh(y)",
    "sqrt(x)",
    "sqrtn(x,3)",
    "tan(x)",
    "tanh(y)",
    "Ans(1)",
    "Ans(3)+Ans(2)",
    "Ans(x*2)",
    "sum(x,2,3,4)",
    "product(1,2,3,4)",
    "sum(1,2,3,4,5)",
    "sum(z,2,3,4)",
    // errors of each family, at their positions
    "1+#",
    "1..2",
    "(x+1",
    "x+",
    "x/0",
    "x/(y+2)",
    "0^-1",
    "x^(y+2)-1/0",
    "y!",
    "x!",
    "(-1)!",
    "Acos(x)",
    "ln(y)",
    "sqrt(y)",
    "sqrtn(x,0)",
    "sqrtn(x,1.5)",
    "logn(x,0)",
    "logn(x,-1)",
    "nCp(2,3)",
    "nCp(-1,0)",
    "nAp(2,x)",
    "x%0",
    "x%(y+2)",
    "foo(1)",
    "x(2)",
    "pi(2)",
    "sin",
    "sin 0",
    "sin=2",
    "sin(1,2)",
    "logn(8)",
    "logn(8,2,1)",
    "sin(0",
    "sin()",
    "pi=3",
    "e=1",
    "2=3",
    "x+1=2",
    "z",
    "z+1",
    "Ans(0)",
    "Ans(1.5)",
    "Ans(9)",
    "E",
    // an error behind an earlier one
    "1/0+(",
    "x/0+#",
    "y!+sin",
    "1/(x-x)+z",
    "z+1/0",
    "ln(y)+foo(2)",
    "(1/0",
    "1/0)",
    // warnings
    "0^0",
    "x-x^0*0^0",
    "(x-x)^(y-y)",
    "0^0+1/0",
    "z=0^0",
    // assignments, also before an error
    "z=3",
    "z=3+4",
    "2*z=3",
    "z=w=2",
    "z=z+1",
    "x=x+1",
    "x=y",
    "(x=2)+x",
    "x+(x=2)",
    "x*(x=3)+x",
    "x+(y+(x=5))",
    "(z=1)+z",
    "z+(z=1)",
    "sin(z=0)+z",
    "z=1+1/0",
    "z=2+(1/0)",
    "(z=2)+1/0",
    "(z=2)+#",
    "x=1/0",
    "x^(x=2)",
    "x^(x=2)^x",
    "z=5 6",
    "z=(x=2)*x",
};

TEST(CompiledExpression, GivesWhatEvaluateGives)
{
    for (const char* psz : kEquivalent)
    {
        // A new engine for each case, because many cases assign x or z and would otherwise change
        // the inputs of the cases after them.
        COrvaneParser parser = MakeEngine();
        // Compile stands outside any catch, so it must accept malformed text such as "1+#" without
        // raising; the error is expected from the evaluation instead.
        COrvaneExpression expression = parser.Compile(psz);
        for (int i = 0; i < 3; ++i) // as created, then with what the first run changed
            EXPECT_TRUE(SameAsEvaluate(parser, expression)) << "evaluation " << i + 1;
    }
}

TEST(CompiledExpression, GeneratedExpressions)
{
    CExpressionGenerator generator(20261230);
    // Ends at the first mismatch, so that one cause does not fill the output with thousands of
    // repeated failures.
    for (int i = 0; i < 30000 && !HasFailure(); ++i)
    {
        COrvaneParser parser = MakeEngine();
        COrvaneExpression expression = parser.Compile(generator.Next());
        EXPECT_TRUE(SameAsEvaluate(parser, expression));
        // From here the same compiled expression meets changing variables: x assigned by text, z
        // assigned and y written through its reference, then all of them reset. A value remembered
        // from an earlier evaluation would show as a difference.
        parser.Evaluate("x=0.25");
        EXPECT_TRUE(SameAsEvaluate(parser, expression));
        parser.Evaluate("z=-3");
        parser.Variable("y") = 7;
        EXPECT_TRUE(SameAsEvaluate(parser, expression));
        parser.ResetVariables();
        EXPECT_TRUE(SameAsEvaluate(parser, expression));
    }
}

TEST(CompiledExpression, SeesTheVariablesAsTheyAreAtEachCall)
{
    COrvaneParser parser;
    COrvaneExpression expression = parser.Compile("2*w+1");
    SOutcome outcome = ByExpression(expression); // compiled before w existed
    // The name is looked up at evaluation, so compiling succeeds and the error comes only now.
    // Position 4 is past the token after w: "2*w+" has four characters.
    EXPECT_EQ(outcome.error.iNumber, 5003);
    EXPECT_EQ(outcome.error.lPos, 4);
    EXPECT_EQ(outcome.error.strMessage, ByEvaluate(parser, "2*w+1").error.strMessage);

    parser.Evaluate("w=3");
    EXPECT_TRUE(SameDouble(expression.Evaluate(), 7.0));
    double& w = parser.Variable("w");
    w = 0.5;
    EXPECT_TRUE(SameDouble(expression.Evaluate(), 2.0));
    parser.Evaluate("v=1"); // another variable created: w's place is unchanged
    w = -4;
    EXPECT_TRUE(SameDouble(expression.Evaluate(), -7.0));

    parser.ResetVariables();
    EXPECT_EQ(ByExpression(expression).error.iNumber, 5003);
    // w is fetched anew because the reset removed the variable that the earlier reference stood
    // for. The compiled expression needs no such step and finds the new w by itself: 2*10+1 is 21.
    parser.Variable("w") = 10;
    EXPECT_TRUE(SameDouble(expression.Evaluate(), 21.0));

    // A preview that creates a variable erases it again.
    long lPos, lLength;
    std::string strWarning;
    // Removes the w=10 from above, so that the preview has to create w instead of changing an
    // existing one.
    parser.ResetVariables();
    parser.EvaluateWithoutEffects("w=5", strWarning, lPos, lLength);
    EXPECT_EQ(ByExpression(expression).error.iNumber, 5003);
}

TEST(CompiledExpression, AssignmentsCreateAndChangeVariables)
{
    COrvaneParser parser;
    COrvaneExpression count = parser.Compile("n=n+1");
    // The right side is evaluated before the assignment, so n is still undefined when it is read,
    // and the failure must not leave an n behind.
    EXPECT_EQ(ByExpression(count).error.iNumber, 5003);
    EXPECT_EQ(parser.GetVariables().count("n"), 0u);
    parser.Variable("n") = 41;
    EXPECT_TRUE(SameDouble(count.Evaluate(), 42.0));
    EXPECT_TRUE(SameDouble(count.Evaluate(), 43.0));

    // Created by the expression itself, then read in the same evaluation.
    COrvaneExpression create = parser.Compile("(k=2)*k+m/0");
    const SOutcome failed = ByExpression(create);
    EXPECT_EQ(failed.error.iNumber, 5003); // m is read before the division
    // An error does not undo assignments made before it: k=2 ran first and stays, although the
    // evaluation as a whole failed.
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("k"), 2.0));
    parser.Evaluate("m=1");
    // With m defined, the evaluation gets one step further and ends in the division, 1/0, instead
    // of the undefined variable.
    EXPECT_EQ(ByExpression(create).error.iNumber, 2001);
    parser.ResetVariables();
    EXPECT_TRUE(SameAsEvaluate(parser, create)); // k created again before the error
    EXPECT_EQ(parser.GetVariables().count("k"), 1u);
}

TEST(CompiledExpression, AnswersAsTheHistoryGrows)
{
    COrvaneParser parser;
    COrvaneExpression expression = parser.Compile("Ans(1)+Ans(2)");
    EXPECT_EQ(ByExpression(expression).error.iNumber, 6001);
    parser.Evaluate("1");
    // One answer satisfies Ans(1) but not Ans(2), so the error remains until a second answer is
    // recorded.
    EXPECT_EQ(ByExpression(expression).error.iNumber, 6001);
    parser.Evaluate("2");
    for (int i = 0; i < 10; ++i)
    {
        const double dValue = expression.Evaluate();
        // The value goes back in as text because the expression records no answer itself. From 1
        // and 2 the ten rounds add 3, 5, 8 and so on up to 233; to_string writes six decimals,
        // which is exact for these whole numbers.
        parser.Evaluate(std::to_string(dValue)); // a Fibonacci series
    }
    EXPECT_TRUE(SameDouble(parser.GetAnswersHistory().front().dValue, 233.0));
    EXPECT_EQ(parser.GetAnswersHistory().size(), 12u); // the expression added none
    parser.ResetAnswersHistory();
    EXPECT_TRUE(SameAsEvaluate(parser, expression));
}

TEST(CompiledExpression, CopiesEvaluateOnTheirOwn)
{
    COrvaneParser parser;
    parser.Variable("x") = 2;
    COrvaneExpression original = parser.Compile("x^0 * 0^(x-2) + 1 2");
    COrvaneExpression copy(original);
    // With x=2 this is 2^0 * 0^0 + 1, which is 2 with a warning. With x=3, further down, 0^1 is 0,
    // so the result is 1 and no warning arises.
    EXPECT_TRUE(SameDouble(copy.Evaluate(), 2.0));
    EXPECT_TRUE(copy.HasWarning());
    EXPECT_FALSE(original.HasWarning()); // not evaluated yet
    parser.Variable("x") = 3;
    EXPECT_TRUE(SameDouble(original.Evaluate(), 1.0));
    EXPECT_FALSE(original.HasWarning());
    // Both read the same x from the parser, but each keeps the warning of its own last evaluation,
    // so the original's clean run does not clear this one.
    EXPECT_TRUE(copy.HasWarning());
    COrvaneExpression assigned;
    assigned = original;
    // Emptying the source shows that the assigned expression does not depend on the object it was
    // copied from.
    original = COrvaneExpression();
    EXPECT_TRUE(SameDouble(assigned.Evaluate(), 1.0));
    long lPos, lLength;
    EXPECT_TRUE(assigned.GetIgnoredInput(lPos, lLength));
    EXPECT_EQ(lPos, 18);
    EXPECT_EQ(lLength, 1);
}

// One parser and its expressions per thread, several threads at once.
TEST(CompiledExpression, ThreadsWithAParserEach)
{
    constexpr int kThreads = 4;
    std::vector<std::thread> vecThreads;
    // Starts at -1 so that a thread that never stored its count cannot pass for one with 0
    // mismatches. Each thread writes only its own element and the vector is read after the joins,
    // so no lock is needed.
    std::vector<int> vecMismatches(kThreads, -1);
    for (int t = 0; t < kThreads; ++t)
        vecThreads.emplace_back(
            [t, &vecMismatches]
            {
                COrvaneParser parser;
                // This reference is used for the whole loop, so it must stay valid when the first
                // pass creates y.
                double& x = parser.Variable("x");
                COrvaneExpression sum = parser.Compile("s=s+x^2/(x+1)");
                COrvaneExpression inverse = parser.Compile("1/(x-3)");
                // s=s+... reads s before assigning it, so without a starting value the first
                // evaluation would raise the undefined variable error.
                parser.Variable("s") = 0;
                int iMismatches = 0;
                double dExpected = 0;
                for (int i = 0; i < 2000; ++i)
                {
                    // x cycles through t to t+6, for example 3 to 9 in the last thread. Each
                    // thread therefore meets x=3, where the inverse divides by zero, and x+1 is
                    // never 0 in the sum.
                    x = (i % 7) + t;
                    // Grouped as the expression groups it, the quotient first and then the
                    // addition, because the comparison below is exact and allows no rounding
                    // difference.
                    dExpected = dExpected + x * x / (x + 1);
                    iMismatches += sum.Evaluate() != dExpected;
                    SEngineError error;
                    CatchEngineError(error, [&] { inverse.Evaluate(); });
                    // Counts both kinds of mismatch: an error where x is not 3, and a missing
                    // error where it is.
                    iMismatches += error.bThrown != (x == 3);
                    if (i % 500 == 0)
                        parser.Evaluate("y=" + std::to_string(i)); // the set of variables changes
                }
                vecMismatches[t] = iMismatches;
            });
    for (std::thread& thread : vecThreads)
        thread.join();
    EXPECT_EQ(vecMismatches, std::vector<int>(kThreads, 0));
}

} // namespace

// Deep and long inputs, evaluated on a thread with a small stack: flat chains
// of a million operators evaluate with their grouping and their error
// positions; open parentheses, call lists and the right sides of assignments
// nest up to 1,000 levels, and the level beyond raises 9002 at its position.
#include "CompiledSupport.h"
#include "EngineTestSupport.h"
#include "SmallStack.h"

#include <malloc.h>

#include <functional>

namespace
{

using OrvaneTest::kInf;
using OrvaneTest::kMaxDepth;
using OrvaneTest::kMillion;
using OrvaneTest::Repeat;
using OrvaneTest::RunOnSmallStack;
using OrvaneTest::SameDouble;

struct SChainCase
{
    const char* pszLabel;
    std::function<std::string()> build;
    double dExpected;
};

std::ostream& operator<<(std::ostream& os, const SChainCase& c)
{
    return os << c.pszLabel;
}

class FlatChainTest : public ::testing::TestWithParam<SChainCase>
{
};

TEST_P(FlatChainTest, MillionOperators)
{
    RunOnSmallStack(
        [&]
        {
            COrvaneParser parser;
            const std::string expression = GetParam().build();
            double value = 0;
            COrvaneExpression compiled = parser.Compile(expression);
            EXPECT_TRUE(OrvaneTest::SameAsEvaluate(parser, compiled));
            ASSERT_NO_THROW(value = parser.Evaluate(expression));
            EXPECT_TRUE(SameDouble(value, GetParam().dExpected));
            EXPECT_EQ(parser.GetAnswersHistory().front().strExpression.size(), expression.size());
        });
}

// "v0 o0 v1 o1 v2 ..." with kMillion operators, values and operators cycling.
std::string Cycle(const std::vector<std::string>& values, const std::vector<std::string>& operators)
{
    std::string out;
    for (int i = 0; i < kMillion; ++i)
        out += values[i % values.size()] + operators[i % operators.size()];
    return out + values[kMillion % values.size()];
}

// The value of Cycle(values, operators) as C++ computes it from the left;
// from iRepeatFrom on, the values cycle over values[iRepeatFrom...] only.
double FoldFromTheLeft(const std::vector<double>& values, const std::vector<char>& operators,
                       std::size_t iRepeatFrom = 0)
{
    const auto value = [&](std::size_t i)
    {
        return i < values.size() ? values[i]
                                 : values[iRepeatFrom + (i - iRepeatFrom) % (values.size() - iRepeatFrom)];
    };
    double x = value(0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMillion); ++i)
    {
        const double y = value(i + 1);
        x = operators[i % operators.size()] == '*' ? x * y : x / y;
    }
    return x;
}

const SChainCase kChains[] = {
    {"Sum", [] { return "1" + Repeat("+1", kMillion); }, kMillion + 1.0},
    {"Difference", [] { return "1" + Repeat("-1", kMillion); }, 1.0 - kMillion},
    {"SignedTerms", [] { return "1" + Repeat("+-1", kMillion); }, 1.0 - kMillion},
    {"Product", [] { return "2" + Repeat("*1", kMillion - 1) + "*3"; }, 6},
    {"ProductOfSigns", [] { return "-1" + Repeat("*-1", kMillion); }, -1}, // a million and one factors -1
    // From the left: (((3/2)*4)/3)*2 ..., each step rounded; grouped from the right it would read 2.25.
    {"QuotientsAndProducts",
     [] {
         return Cycle({"3", "2", "4"}, {"/", "*"});
     },
     FoldFromTheLeft({3, 2, 4}, {'/', '*'})},
    // Factors close to 1: the rounding of every step shows in the last bits.
    {"ProductRoundedStepByStep",
     [] {
         return Cycle({"1.000001", "0.9999993", "1.0000003"}, {"*"});
     },
     FoldFromTheLeft({1.000001, 0.9999993, 1.0000003}, {'*'})},
    {"QuotientsRoundedStepByStep", [] { return "1" + Repeat("/1.000001", kMillion); },
     FoldFromTheLeft({1, 1.000001}, {'/'}, 1)},
    // 2/2/2/...: halves down to the least subnormal and then a positive zero.
    {"Quotients", [] { return "2" + Repeat("/2", kMillion); }, 0.0},
    {"Powers", [] { return "2" + Repeat("^1", kMillion); }, 2},
    // 2^(0^(0^(...^0))): the innermost 0^0 is 1 and the zeros alternate 1 and 0 above it;
    // an even count of zeros leaves 2^1. From the left it would be 1.
    {"PowersOfZero", [] { return "2" + Repeat("^0", kMillion); }, 2},
    // 10%(4%(3%(4%(5%...)))): from the left this reads 2.
    {"Remainders",
     []
     {
         std::string s = "10%4";
         for (int i = 3; i <= kMillion; ++i)
         {
             s += '%';
             s += std::to_string(i);
         }
         return s;
     },
     0},
    // % and ^ fold from the right together: 9%(2^(3%(4^(9%...)))).
    {"RemaindersAndPowers",
     [] {
         return Cycle({"9", "2", "3", "4"}, {"%", "^", "%", "^"});
     },
     1},
    {"UnaryMinus", [] { return Repeat("-", kMillion) + "1"; }, 1},
    {"UnaryMinusOdd", [] { return Repeat("-", kMillion + 1) + "1"; }, -1},
    {"UnarySigns", [] { return Repeat("+-", kMillion / 2) + "-7"; }, -7},
    {"Factorials", [] { return "1" + Repeat("!", kMillion); }, 1},
    {"FactorialsOfZero", [] { return "0" + Repeat("!", kMillion); }, 1},
    {"FactorialsToInfinity", [] { return "3" + Repeat("!", kMillion); }, kInf},
    {"Degrees", [] { return "0" + Repeat("\xB0", kMillion); }, 0},
    {"PassedOverNumbers", [] { return "5" + Repeat(" 7", kMillion); }, 5},
    {"VariablesInASum", [] { return "(x=1)" + Repeat("+x", kMillion); }, kMillion + 1.0},
    {"SequentialGroups", [] { return Repeat("(1)+", kMillion / 4) + "0"; }, kMillion / 4},
    {"SequentialCalls", [] { return Repeat("abs(-1)+", kMillion / 8) + "0"; }, kMillion / 8},
};
INSTANTIATE_TEST_SUITE_P(Chains, FlatChainTest, ::testing::ValuesIn(kChains),
                         [](const ::testing::TestParamInfo<SChainCase>& info)
                         { return info.param.pszLabel; });

// Bytes of the heap in use: small blocks and mapped large ones.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// After a long chain, the history reset and a short evaluation, the engine
// holds little more than a new engine that made the same short evaluation.
TEST(FlatChains, ShortEvaluationAfterALongChainReleasesItsStorage)
{
#if defined(ORVANE_TEST_ASAN)
    GTEST_SKIP() << "AddressSanitizer's allocator does not show in mallinfo2";
#endif
    const std::size_t kSlack = 64u << 10;
    const std::string chains[] = {
        "1" + Repeat("+1", kMillion), // the text alone is long
        "2" + Repeat("^1", kMillion), // and the pending operands of a chain are many
        "1" + Repeat("*1", kMillion / 2) + Repeat("/1", kMillion / 2),
        Repeat("x", kMillion) + "=" + Repeat("1^", kMillion) + "1", // a long name, dropped with the variables
    };
    for (const std::string& chain : chains)
    {
        const std::size_t nBefore = HeapInUse();
        std::size_t nNew = 0;
        {
            COrvaneParser fresh;
            fresh.Evaluate("1+1");
            nNew = HeapInUse() - nBefore;
        }
        COrvaneParser parser;
        parser.Evaluate(chain);
        parser.ResetVariables();
        parser.ResetAnswersHistory();
        EXPECT_TRUE(SameDouble(parser.Evaluate("1+1"), 2));
        const std::size_t nAfter = HeapInUse() - nBefore;
        EXPECT_LE(nAfter, nNew + kSlack)
            << OrvaneTest::Printable(chain) << ": " << nAfter << " bytes, a new engine " << nNew;
    }
}

TEST(FlatChains, PowersOfZeroWarn)
{
    RunOnSmallStack(
        []
        {
            COrvaneParser parser;
            EXPECT_TRUE(SameDouble(parser.Evaluate("2" + Repeat("^0", kMillion)), 2));
            EXPECT_TRUE(parser.HasWarning());
            EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");
        });
}

struct SChainError
{
    const char* pszLabel;
    std::function<std::string()> build;
    int iNumber;
    std::function<long(const std::string&)> position;
};

std::ostream& operator<<(std::ostream& os, const SChainError& c)
{
    return os << c.pszLabel;
}

class ChainErrorTest : public ::testing::TestWithParam<SChainError>
{
};

TEST_P(ChainErrorTest, NumberAndPosition)
{
    RunOnSmallStack(
        [&]
        {
            COrvaneParser parser;
            const std::string expression = GetParam().build();
            COrvaneExpression compiled = parser.Compile(expression);
            EXPECT_TRUE(OrvaneTest::SameAsEvaluate(parser, compiled));
            EXPECT_ORVANE_ERROR(parser, expression, GetParam().iNumber, GetParam().position(expression));
            EXPECT_TRUE(parser.GetAnswersHistory().empty());
        });
}

long AtEnd(const std::string& s)
{
    return static_cast<long>(s.size());
}

const SChainError kChainErrors[] = {
    // The division fails as soon as its divisor, the 0, is read: past the token after it.
    {"DivisionInASum", [] { return Repeat("1+", kMillion) + "1/0+" + Repeat("1+", 10) + "1"; }, 2001,
     [](const std::string&) { return 2L * kMillion + 4; }},
    {"DivisionInAProduct", [] { return "1/0" + Repeat("*1", kMillion); }, 2001,
     [](const std::string&) { return 4L; }},
    {"DivisionInTheMiddleOfAProduct",
     [] { return Repeat("1*", kMillion / 2) + "1/0" + Repeat("*1", kMillion / 2); }, 2001,
     [](const std::string&) { return 2L * (kMillion / 2) + 4; }},
    {"DivisionAtTheEndOfAProduct", [] { return Repeat("2*", kMillion) + "1/0"; }, 2001, AtEnd},
    // ...so a bad character further on is never read.
    {"CharacterAfterADivision", [] { return "1/0" + Repeat("*1", kMillion) + "#"; }, 2001,
     [](const std::string&) { return 4L; }},
    {"CharacterAfterAProduct", [] { return "1" + Repeat("*1", kMillion) + "#"; }, 1001, AtEnd},
    // The divisor is a whole power chain.
    {"DivisionByAPowerChain", [] { return "1/0" + Repeat("^1", kMillion); }, 2001, AtEnd},
    {"RemainderByZero", [] { return "7%0" + Repeat("^1", kMillion); }, 2001, AtEnd},
    {"ZeroToANegativePower", [] { return "(" + Repeat("2^", kMillion) + "0^-1)+5"; }, 2007,
     [](const std::string& s) { return AtEnd(s) - 2; }},
    // The factorial fails at its first !, past the token after it, however many follow.
    {"FactorialOfANegative", [] { return "(-1)" + Repeat("!", kMillion); }, 2005,
     [](const std::string&) { return 6L; }},
    {"FactorialOfAFraction", [] { return "2.5" + Repeat("!", kMillion); }, 2008,
     [](const std::string&) { return 5L; }},
    {"CharacterAfterSigns", [] { return Repeat("-", kMillion) + "#"; }, 1001, AtEnd},
    {"NothingAfterSigns", [] { return Repeat("-", kMillion); }, 1004, AtEnd},
    {"NothingAfterPowers", [] { return Repeat("2^", kMillion); }, 1004, AtEnd},
    {"UndefinedAtTheEndOfASum", [] { return Repeat("1+", kMillion) + "y"; }, 5003, AtEnd},
    {"UndefinedAtTheEndOfAProduct", [] { return Repeat("1*", kMillion) + "y"; }, 5003, AtEnd},
    {"UnclosedCallAfterASum", [] { return Repeat("1+", kMillion) + "abs(1"; }, 1003, AtEnd},
};
INSTANTIATE_TEST_SUITE_P(Chains, ChainErrorTest, ::testing::ValuesIn(kChainErrors),
                         [](const ::testing::TestParamInfo<SChainError>& info)
                         { return info.param.pszLabel; });

struct SNestingCase
{
    const char* pszLabel;
    std::function<std::string(int)> build; // an expression nesting the given number of levels
    double dValue;                         // its value up to kMaxDepth levels,
    int iError;                            // or, when not 0, the error it ends in
    std::function<long(int)> errorAt;      //   at this position for the given number of levels
    std::function<long(int)> tooDeepAt;    // position of the error for kMaxDepth + 1 levels
};

std::ostream& operator<<(std::ostream& os, const SNestingCase& c)
{
    return os << c.pszLabel;
}

class NestingTest : public ::testing::TestWithParam<SNestingCase>
{
};

// Evaluates c's form of the given depth and checks its value or its error,
// compiled too.
void ExpectOutcome(COrvaneParser& parser, const SNestingCase& c, int depth)
{
    COrvaneExpression expression = parser.Compile(c.build(depth));
    EXPECT_TRUE(OrvaneTest::SameAsEvaluate(parser, expression)) << depth << " levels";
    if (c.iError == 0)
    {
        double value = 0;
        ASSERT_NO_THROW(value = parser.Evaluate(c.build(depth))) << depth << " levels";
        EXPECT_TRUE(SameDouble(value, c.dValue)) << depth << " levels";
    }
    else
    {
        EXPECT_ORVANE_ERROR(parser, c.build(depth), c.iError, c.errorAt(depth));
    }
}

TEST_P(NestingTest, ThousandLevelsEvaluateAndTheNextRaises9002)
{
    RunOnSmallStack(
        [&]
        {
            const SNestingCase& c = GetParam();
            COrvaneParser parser;
            parser.Evaluate("1"); // Ans(1) is 1
            for (int depth : {1, 2, 999, kMaxDepth})
                ExpectOutcome(parser, c, depth);

            COrvaneParser fresh;
            fresh.Evaluate("1");
            for (const int depth : {kMaxDepth + 1, 50 * kMaxDepth})
            {
                COrvaneExpression expression = fresh.Compile(c.build(depth));
                EXPECT_TRUE(OrvaneTest::SameAsEvaluate(fresh, expression)) << depth << " levels";
            }
            const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(fresh, c.build(kMaxDepth + 1));
            ASSERT_TRUE(failure.bThrown);
            EXPECT_EQ(failure.iNumber, COrvaneParserException::ERR_EXPRESSION_TOO_DEEP) << failure.strMessage;
            EXPECT_EQ(failure.lPos, c.tooDeepAt(kMaxDepth + 1));
            EXPECT_EQ(failure.strMessage, "Expression too deeply nested");
            EXPECT_EQ(fresh.GetAnswersHistory().size(), 1u);
            EXPECT_EQ(fresh.GetVariables().size(), 2u); // the failed right sides assigned nothing

            // Far deeper input fails the same way, at the same place.
            EXPECT_ORVANE_ERROR(fresh, c.build(50 * kMaxDepth),
                                COrvaneParserException::ERR_EXPRESSION_TOO_DEEP, c.tooDeepAt(kMaxDepth + 1));

            // The levels of a failed evaluation are not left open.
            ExpectOutcome(fresh, c, kMaxDepth);
        });
}

// A call of function with the nesting in parameter iArgument of iCount, the
// other parameters 1: for sum(1,x,1,1) the levels are "sum(1," ... "1" ... ",1,1)".
std::function<std::string(int)> NestedCall(const std::string& function, int iCount, int iArgument)
{
    return [=](int n)
    {
        return Repeat(function + "(" + Repeat("1,", iArgument - 1), n) + "1" +
               Repeat(Repeat(",1", iCount - iArgument) + ")", n);
    };
}

// The same call's opening text of one level, its closing text, and where 9002
// is raised: past the '(' of the level beyond kMaxDepth.
long OpeningLength(const std::string& function, int iArgument)
{
    return static_cast<long>(function.size()) + 1 + 2L * (iArgument - 1);
}

std::function<long(int)> TooDeepInCall(const std::string& function, int iArgument)
{
    return [=](int n)
    { return OpeningLength(function, iArgument) * (n - 1) + static_cast<long>(function.size()) + 1; };
}

// Nested sum and product: the innermost raises 9001 past its ')'.
std::function<long(int)> NotSupportedInCall(const std::string& function, int iArgument)
{
    return [=](int n) { return OpeningLength(function, iArgument) * n + 1 + 2L * (4 - iArgument) + 1; };
}

const int kValue = 0; // no error: the form evaluates to its value

const SNestingCase kNestings[] = {
    {"Parentheses", [](int n) { return Repeat("(", n) + "1" + Repeat(")", n); }, 1, kValue, nullptr,
     [](int n) { return static_cast<long>(n); }},
    {"Calls", [](int n) { return Repeat("abs(", n) + "-1" + Repeat(")", n); }, 1, kValue, nullptr,
     [](int n) { return 4L * n; }},
    {"Answers", NestedCall("Ans", 1, 1), 1, kValue, nullptr, TooDeepInCall("Ans", 1)},
    {"FirstParameters", NestedCall("nCp", 2, 1), 1, kValue, nullptr, TooDeepInCall("nCp", 1)},
    {"SecondParameters", [](int n) { return Repeat("nCp(1,", n) + "1" + Repeat(")", n); }, 1, kValue, nullptr,
     [](int n) { return 6L * (n - 1) + 4; }},
    {"SumFirstParameters", NestedCall("sum", 4, 1), 0, COrvaneParserException::ERR_FUNCTION_NOT_SUPPORTED,
     NotSupportedInCall("sum", 1), TooDeepInCall("sum", 1)},
    {"SumSecondParameters", NestedCall("sum", 4, 2), 0, COrvaneParserException::ERR_FUNCTION_NOT_SUPPORTED,
     NotSupportedInCall("sum", 2), TooDeepInCall("sum", 2)},
    {"ProductThirdParameters", NestedCall("product", 4, 3), 0,
     COrvaneParserException::ERR_FUNCTION_NOT_SUPPORTED, NotSupportedInCall("product", 3),
     TooDeepInCall("product", 3)},
    {"ProductFourthParameters", NestedCall("product", 4, 4), 0,
     COrvaneParserException::ERR_FUNCTION_NOT_SUPPORTED, NotSupportedInCall("product", 4),
     TooDeepInCall("product", 4)},
    {"Assignments", [](int n) { return Repeat("x=", n) + "1"; }, 1, kValue, nullptr,
     [](int n) { return 2L * n; }},
    {"AssignmentsToManyNames",
     [](int n)
     {
         std::string s;
         for (int i = 0; i < n; ++i)
         {
             s += 'v';
             s += std::to_string(i % 10);
             s += '=';
         }
         return s + "3";
     },
     3, kValue, nullptr, [](int n) { return 3L * n; }},
    // Two levels per piece: "(abs(" ... "))"; the odd level is one more "(" in front.
    {"ParenthesesAndCalls",
     [](int n)
     { return Repeat("(", n % 2) + Repeat("(abs(", n / 2) + "1" + Repeat("))", n / 2) + Repeat(")", n % 2); },
     1, kValue, nullptr, [](int n) { return 1L + 5L * (n / 2); }},
    {"AssignmentsInParentheses",
     [](int n)
     { return Repeat("(y=", n / 2) + Repeat("(", n % 2) + "1" + Repeat(")", n % 2) + Repeat(")", n / 2); },
     1, kValue, nullptr, [](int n) { return 3L * (n / 2) + 1; }},
    // Calls, answers and assignments in turn, one level each.
    {"Mixed",
     [](int n)
     {
         const char* const pieces[] = {"abs(", "Ans(", "z=", "nCp(1,", "("};
         std::string open, close;
         for (int i = 0; i < n; ++i)
         {
             open += pieces[i % 5];
             if (i % 5 != 2)
                 close = ")" + close;
         }
         return open + "1" + close;
     },
     1, kValue, nullptr,
     [](int n)
     {
         // Past the '(' or '=' of the last piece, after the whole of the others.
         const long lengths[] = {4, 4, 2, 6, 1};
         const long opening[] = {4, 4, 2, 4, 1};
         long pos = opening[(n - 1) % 5];
         for (int i = 0; i < n - 1; ++i)
             pos += lengths[i % 5];
         return pos;
     }},
    // Signs, powers, products and postfix operators inside add no level.
    {"ChainsInside",
     [](int n)
     {
         return Repeat("(", n) + Repeat("-", 10000) + "2" + Repeat("^1", 10000) + Repeat("*1", 10000) +
                Repeat("!", 10000) + Repeat(")", n);
     },
     2, kValue, nullptr, [](int n) { return static_cast<long>(n); }},
};
INSTANTIATE_TEST_SUITE_P(Levels, NestingTest, ::testing::ValuesIn(kNestings),
                         [](const ::testing::TestParamInfo<SNestingCase>& info)
                         { return info.param.pszLabel; });

TEST(Nesting, OnTheMainThreadToo)
{
    COrvaneParser parser;
    EXPECT_TRUE(
        SameDouble(parser.Evaluate(Repeat("(abs(", kMaxDepth / 2) + "-3" + Repeat("))", kMaxDepth / 2)), 3));
    EXPECT_ORVANE_ERROR(parser, Repeat("(abs(", kMaxDepth), COrvaneParserException::ERR_EXPRESSION_TOO_DEEP,
                        1L + 5L * (kMaxDepth / 2));
    EXPECT_TRUE(SameDouble(parser.Evaluate(Repeat("-", kMillion) + "2" + Repeat("^1", kMillion)), 2));
}

TEST(Nesting, TooDeepComesBeforeWhatFollows)
{
    RunOnSmallStack(
        []
        {
            COrvaneParser parser;
            // Nothing after the parentheses: still 9002, just past the 1,001st.
            EXPECT_ORVANE_ERROR(parser, Repeat("(", kMaxDepth + 1),
                                COrvaneParserException::ERR_EXPRESSION_TOO_DEEP, kMaxDepth + 1);
            EXPECT_ORVANE_ERROR(parser, Repeat("(", kMaxDepth + 1) + "#",
                                COrvaneParserException::ERR_EXPRESSION_TOO_DEEP, kMaxDepth + 1);
            // 1,000 open levels with an error inside report that error.
            EXPECT_ORVANE_ERROR(parser, Repeat("(", kMaxDepth), 1004, kMaxDepth);
            EXPECT_ORVANE_ERROR(parser, Repeat("(", kMaxDepth) + "2", 1003, kMaxDepth + 1);
            EXPECT_ORVANE_ERROR(parser, Repeat("(", kMaxDepth) + "1/0" + Repeat(")", kMaxDepth), 2001,
                                kMaxDepth + 4);
            EXPECT_ORVANE_ERROR(parser, Repeat("abs(", kMaxDepth) + "y" + Repeat(")", kMaxDepth), 5003,
                                4 * kMaxDepth + 2);
            // An error deep inside leaves no level open for the next evaluation.
            EXPECT_TRUE(
                SameDouble(parser.Evaluate(Repeat("(", kMaxDepth) + "1" + Repeat(")", kMaxDepth)), 1));
        });
}

TEST(Nesting, ErrorIsACParserException)
{
    RunOnSmallStack(
        []
        {
            COrvaneParser parser;
            bool bCaught = false;
            try
            {
                parser.Evaluate(Repeat("(", kMaxDepth + 1) + "1" + Repeat(")", kMaxDepth + 1));
            }
            catch (CParserException& e)
            {
                bCaught = dynamic_cast<CExpressionTooDeepException*>(&e) != nullptr;
            }
            EXPECT_TRUE(bCaught);
        });
}

TEST(Nesting, LevelsCloseWithTheirParentheses)
{
    RunOnSmallStack(
        []
        {
            COrvaneParser parser;
            // Many levels in a row, each closed before the next opens.
            const std::string deep = Repeat("(", kMaxDepth) + "1" + Repeat(")", kMaxDepth);
            EXPECT_TRUE(SameDouble(parser.Evaluate(deep + "+" + deep + "+" + deep), 3));
            EXPECT_TRUE(SameDouble(parser.Evaluate("abs(" + Repeat("(", kMaxDepth - 1) + "1" +
                                                   Repeat(")", kMaxDepth - 1) + ")+abs(" +
                                                   Repeat("(", kMaxDepth - 1) + "2" +
                                                   Repeat(")", kMaxDepth - 1) + ")"),
                                   3));
            // The assignment's level closes when its right side ends.
            EXPECT_TRUE(SameDouble(
                parser.Evaluate(Repeat("(", kMaxDepth - 2) + "(z=1)+(z=2)" + Repeat(")", kMaxDepth - 2)), 3));
            EXPECT_EQ(parser.GetVariables().at("z"), 2);
        });
}

TEST(Nesting, CopyOfAnEngineEvaluatesDeepInput)
{
    RunOnSmallStack(
        []
        {
            COrvaneParser parser;
            EXPECT_ORVANE_ERROR(parser, Repeat("(", kMaxDepth + 1),
                                COrvaneParserException::ERR_EXPRESSION_TOO_DEEP, kMaxDepth + 1);
            COrvaneParser copy(parser);
            EXPECT_TRUE(SameDouble(copy.Evaluate(Repeat("(", kMaxDepth) + "4" + Repeat(")", kMaxDepth)), 4));
        });
}

} // namespace

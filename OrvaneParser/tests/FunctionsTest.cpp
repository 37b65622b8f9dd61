// Names, assignment and function calls, and every function's value and
// argument tests in their order, with numbers and positions.
#include "EngineTestSupport.h"

namespace
{

using OrvaneTest::kE;
using OrvaneTest::kInf;
using OrvaneTest::kPi;
using OrvaneTest::SameDouble;

const double kNaN = std::nan("");

struct SValueCase
{
    std::string strExpression;
    double dExpected;
};

std::ostream& operator<<(std::ostream& os, const SValueCase& c)
{
    return os << '"' << c.strExpression << '"';
}

class FunctionValueTest : public ::testing::TestWithParam<SValueCase>
{
};

TEST_P(FunctionValueTest, BitExact)
{
    COrvaneParser parser;
    double value = 0;
    ASSERT_NO_THROW(value = parser.Evaluate(GetParam().strExpression));
    EXPECT_TRUE(SameDouble(value, GetParam().dExpected));
    EXPECT_FALSE(parser.HasWarning());
}

// Values whose last bits are fixed by the order of operations, or exact.
const SValueCase kFunctionValues[] = {
    {"pi", kPi},
    {"e", kE},
    {"abs(-2)", 2},
    {"abs(2)", 2},
    {"abs(-0)", 0.0},
    {"abs(-(10^400))", kInf},
    {"nCp(5,2)", 10},
    {"nAp(5,2)", 20},
    {"nCp(5,5)", 1},
    {"nCp(5,0)", 1},
    {"nAp(5,0)", 1},
    {"nAp(5,5)", 120},
    {"nCp(0,0)", 1},
    {"nCp(52,5)", std::nextafter(2598960.0, 0.0)}, // one unit in the last place below the exact count
    {"nCp(-0,0)", 1},
    {"deg(pi)", 180},
    {"rad(180)", kPi},
    {"rad(90)", 1.5707963267948966},
    {"rad(30)", 0.5235987755982988},
    {"deg(1)", 180 / kPi},
    {"Acos(-1)", kPi},
    {"Acos(1)", 0},
    {"Asin(1)", 1.5707963267948966},
    {"Asin(-0)", -0.0},
    {"Atan(1)", 0.7853981633974483},
    {"Atan(-1)", -0.7853981633974483},
    {"Atan(-0)", -0.0},
    {"cos(180\xB0)", -1},
    {"cos(0)", 1},
    {"sin(0)", 0},
    {"sin(-0)", -0.0},
    {"tan(0)", 0},
    {"cosh(0)", 1},
    {"sinh(0)", 0},
    {"tanh(0)", 0},
    {"sinh(1000)", kInf},
    {"cosh(-1000)", kInf},
    {"exp(0)", 1},
    {"exp(1000)", kInf},
    {"exp(-1000)", 0},
    {"ln(1)", 0},
    {"ln(0)", -kInf},
    {"log(0)", -kInf},
    {"log(-0)", -kInf},
    {"log(100)", 2},
    {"logn(8,2)", 3},
    {"logn(8,1)", kInf},
    {"logn(0,2)", -kInf},
    {"logn(1,1)", kNaN},
    {"sqrt(4)", 2},
    {"sqrt(-0)", -0.0},
    {"sqrt(0)", 0},
    {"sqrtn(16,4)", 2},
    {"sqrtn(16,2)", 4},
    {"sqrtn(16,1)", 16},
    {"sqrtn(0,3)", 0},
    {"sqrtn(10^400,2)", kInf},
};
INSTANTIATE_TEST_SUITE_P(Functions, FunctionValueTest, ::testing::ValuesIn(kFunctionValues));

// A not-a-number argument passes every test of sign, zero and range, and
// fails every whole-number test.
const SValueCase kNaNPassesThrough[] = {
    {"Acos((-8)^0.5)", kNaN},   {"Asin((-8)^0.5)", kNaN}, {"Atan((-8)^0.5)", kNaN},
    {"ln((-8)^0.5)", kNaN},     {"log((-8)^0.5)", kNaN},  {"logn((-8)^0.5,2)", kNaN},
    {"logn(8,(-8)^0.5)", kNaN}, {"sqrt((-8)^0.5)", kNaN}, {"sqrtn((-8)^0.5,2)", kNaN},
    {"abs((-8)^0.5)", kNaN},    {"cos((-8)^0.5)", kNaN},  {"exp((-8)^0.5)", kNaN},
    {"deg((-8)^0.5)", kNaN},    {"rad((-8)^0.5)", kNaN},
};
INSTANTIATE_TEST_SUITE_P(NaN, FunctionValueTest, ::testing::ValuesIn(kNaNPassesThrough));

TEST(Functions, TanNearAHalfTurnIsFinite)
{
    COrvaneParser parser;
    const double value = parser.Evaluate("tan(pi/2)");
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GT(value, 1e15);
}

// Combinations and arrangements of a huge n return at once, not finite (the
// factorial of n is infinite).
TEST(Functions, CombinationsOfAHugeNReturnAtOnce)
{
    COrvaneParser parser;
    for (const char* expression :
         {"nCp(10^300,5)", "nAp(10^300,5)", "nCp(171,5)", "nAp(171,170)", "nCp(10^20,10^19)",
          "nAp(10^300,10^299)", "nCp(10^400,5)", "nAp(10^400,7)"})
    {
        double value = 0;
        ASSERT_NO_THROW(value = parser.Evaluate(expression)) << expression;
        EXPECT_FALSE(std::isfinite(value)) << expression << " = " << value;
        EXPECT_TRUE(std::isnan(value) || value == kInf) << expression << " = " << value;
    }
}

struct SErrorCase
{
    std::string strExpression;
    int iNumber;
    long lPos;
};

std::ostream& operator<<(std::ostream& os, const SErrorCase& c)
{
    return os << '"' << c.strExpression << '"';
}

class FunctionErrorTest : public ::testing::TestWithParam<SErrorCase>
{
};

TEST_P(FunctionErrorTest, NumberAndPosition)
{
    COrvaneParser parser;
    ASSERT_EQ(parser.Evaluate("x=2"), 2); // a variable for the rows that need one
    EXPECT_ORVANE_ERROR(parser, GetParam().strExpression, GetParam().iNumber, GetParam().lPos);
}

// Each function's tests in their order: where two tests fail, the earlier one
// is reported. The position is past the token that ended the last argument.
const SErrorCase kArgumentErrors[] = {
    // nCp and nAp: n < 0, p < 0, n not whole, p not whole, p > n.
    {"nCp(2,5)", 2004, 8},
    {"nCp(-1,2)", 2002, 9},
    {"nCp(5,-1)", 2003, 9},
    {"nCp(5.5,2)", 2008, 10},
    {"nCp(5,2.5)", 2008, 10},
    {"nCp(-1,-1)", 2002, 10},
    {"nCp(-1.5,9)", 2002, 11},
    {"nCp(1.5,-1)", 2003, 11},
    {"nCp(1.5,2.5)", 2008, 12},
    {"nCp(2,2.5)", 2008, 10},
    {"nCp(2.5,5)", 2008, 10},
    {"nCp((-8)^0.5,2)", 2008, 15},
    {"nCp(5,(-8)^0.5)", 2008, 15},
    {"nCp(3,10^400)", 2004, 13},
    {"nAp(2,5)", 2004, 8},
    {"nAp(-1,2)", 2002, 9},
    {"nAp(5,-1)", 2003, 9},
    {"nAp(5.5,2)", 2008, 10},
    {"nAp(5,1.5)", 2008, 10},
    {"nAp(-1,-1)", 2002, 10},
    {"nAp(1.5,-1)", 2003, 11},
    {"nAp(2,2.5)", 2008, 10},
    {"nAp((-8)^0.5,1)", 2008, 15},
    // Acos, Asin, Atan: x < -1, x > 1.
    {"Acos(1.5)", 2006, 9},
    {"Acos(-1.5)", 2006, 10},
    {"Asin(-2)", 2006, 8},
    {"Asin(2)", 2006, 7},
    {"Atan(2)", 2006, 7},
    {"Atan(-2)", 2006, 8},
    {"Atan(10^400)", 2006, 12},
    // ln, log: x < 0.
    {"ln(-1)", 2007, 6},
    {"log(-1)", 2007, 7},
    {"ln(-(10^400))", 2007, 13},
    // logn: x < 0, n equal to 0, n < 0.
    {"logn(8,0)", 2001, 9},
    {"logn(8,-0)", 2001, 10},
    {"logn(-8,0)", 2007, 10},
    {"logn(8,-2)", 2007, 10},
    {"logn(-8,-2)", 2007, 11},
    // sqrt: x < 0.
    {"sqrt(-4)", 2007, 8},
    {"sqrt(-4", 2007, 7}, // the function runs before its ) is tested
    // sqrtn: x < 0, n <= 0, n not whole.
    {"sqrtn(-8,3)", 2007, 11},
    {"sqrtn(16,0)", 2007, 11},
    {"sqrtn(16,-2)", 2007, 12},
    {"sqrtn(16,2.5)", 2008, 13},
    {"sqrtn(-8,2.5)", 2007, 13},
    {"sqrtn(16,-2.5)", 2007, 14},
    {"sqrtn(16,(-8)^0.5)", 2008, 18},
    // sum and product: never supported, after all four parameters are evaluated.
    {"sum(1,2,3,4)", 9001, 12},
    {"product(1,2,3,4)", 9001, 16},
    {"sum(1,2,3,4,5)", 9001, 12},
    {"sum(1,2,3)", 4001, 10},
    {"product(1)", 4001, 10},
    {"sum(y,2,3,4)", 5003, 6},
    {"sum(1,2,3,1/0)", 2001, 14},
    {"product(1,2,3,4", 9001, 15},
};
INSTANTIATE_TEST_SUITE_P(Arguments, FunctionErrorTest, ::testing::ValuesIn(kArgumentErrors));

// The name branch: function names, variables, assignments, and the parameter lists.
const SErrorCase kNameErrors[] = {
    {"E", 5003, 1},
    {"y", 5003, 1},
    {"y+1", 5003, 2},
    {"Pi", 5003, 2},
    {"x=y+1", 5003, 4},
    {"pi=3", 5001, 3},
    {"e=1", 5001, 2},
    {"x=pi=3", 5001, 5},
    {"sin=2", 3003, 4},
    {"sin+1", 3003, 4},
    {"sin", 3003, 3},
    {"sin 0", 3003, 5},
    {"Ans", 3003, 3},
    {"2*abs", 3003, 5},
    {"Sin(0)", 3001, 4},
    {"foo(2)", 3001, 4},
    {"y(2)", 3001, 2},
    {"x(2)", 3002, 2},
    {"pi(2)", 3002, 3},
    {"e (2)", 3002, 3},
    {"sin(1,2)", 4002, 6},
    {"logn(8)", 4001, 7},
    {"logn(8,2,1)", 4002, 9},
    {"logn(8,0,1)", 2001, 9}, // the function's value comes before the count of parameters
    {"nCp(5 2)", 4001, 8},
    {"sin(0", 1003, 5},
    {"sin(0 1", 1003, 7},
    {"logn(8,2", 1003, 8},
    {"sin(0]", 1001, 6},
    {"sin()", 1004, 5},
    {"logn(2,)", 1004, 8},
    {"abs(,)", 1004, 5},
    {"1+x(", 3002, 4},
    {"(q=1)+q(2)", 3002, 8},
    // Names close to function names are none.
    {"sqr(4)", 3001, 4},
    {"sqrtnn(1)", 3001, 7},
    {"Abs(1)", 3001, 4},
    {"SUM(1,2,3,4)", 3001, 4},
    {"log10(2)", 3001, 6},
    {"products(1)", 3001, 9},
    {"productproduct(1)", 3001, 15},
    {"absx", 5003, 4},
    {"lo", 5003, 2},
    {"Ans=1", 3003, 4},
    {"sum", 3003, 3},
};
INSTANTIATE_TEST_SUITE_P(Names, FunctionErrorTest, ::testing::ValuesIn(kNameErrors));

TEST(Names, MessagesCarryTheNameAsWritten)
{
    COrvaneParser parser;
    parser.Evaluate("x_1=1");
    struct
    {
        const char* expression;
        const char* message;
    } cases[] = {
        {"Undefined_9+1", "Undefined variable 'Undefined_9'"},
        {"Sin(0)", "Unknown function called ('Sin')"},
        {"x_1(2)", "Implicit multiplication not supported ('x_1')"},
        {"Acos+1", "Illegal use of function name ('Acos')"},
        {"e=3", "Cannot assign a constant ('e')"},
        {"sum(1,2,3,4)", "Warning: Function not supported yet ('sum')"},
        {"product(1,2,3,4)", "Warning: Function not supported yet ('product')"},
        {"sin(1,2)", "Too many parameters. ')' expected"},
        {"logn(8)", "Too few parameters. ',' expected"},
        {"3=4", "Cannot assign a literal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvaneTest::EvaluateFailure(parser, c.expression).strMessage, c.message) << c.expression;
}

TEST(Names, ErrorsAreTheirLeafClasses)
{
    COrvaneParser parser;
    parser.Evaluate("x=1");
    EXPECT_THROW(parser.Evaluate("nCp(-1,2)"), CNMustBePositiveException);
    EXPECT_THROW(parser.Evaluate("nCp(5,-1)"), CPMustBePositiveException);
    EXPECT_THROW(parser.Evaluate("nCp(2,5)"), CPMustBeSmallerThanNException);
    EXPECT_THROW(parser.Evaluate("Atan(2)"), CParameterOutOfRangeException);
    EXPECT_THROW(parser.Evaluate("logn(8,0)"), CDivisionByZeroException);
    EXPECT_THROW(parser.Evaluate("sum(1,2,3,4)"), CFunctionNotSupportedException);
    EXPECT_THROW(parser.Evaluate("Ans(5)"), CAnswerRequestedNotFoundException);
    EXPECT_THROW(parser.Evaluate("Ans(0)"), CDomParameterMustBePositiveException);
    EXPECT_THROW(parser.Evaluate("Ans(0.5+1)"), CDomParameterMustBeAnIntegerException);
    EXPECT_THROW(parser.Evaluate("foo(1)"), CUnknownFunctionCalledException);
    EXPECT_THROW(parser.Evaluate("x(1)"), CImplicitMultiplicationException);
    EXPECT_THROW(parser.Evaluate("sin"), CIllegalUseOfFonctionNameException);
    EXPECT_THROW(parser.Evaluate("logn(1)"), CTooFewParametersException);
    EXPECT_THROW(parser.Evaluate("sin(1,2)"), CTooManyParametersException);
    EXPECT_THROW(parser.Evaluate("pi=1"), CConstantAssignationException);
    EXPECT_THROW(parser.Evaluate("q"), CUndefinedVariableException);
}

struct SAssignmentCase
{
    const char* pszExpression;
    double dValue;
    std::vector<std::pair<std::string, double>> variables; // what the map must hold afterwards
};

TEST(Assignment, ValuesAndVariables)
{
    const SAssignmentCase cases[] = {
        {"x=3", 3, {{"x", 3}}},
        {"x=3+4", 7, {{"x", 7}}},
        {"2*x=3", 6, {{"x", 3}}},
        {"x=y=2", 2, {{"x", 2}, {"y", 2}}},
        {"x=(y=3)*2", 6, {{"x", 6}, {"y", 3}}},
        {"sin(x=0)+x", 0, {{"x", 0}}},
        {"(a=1)+(b=2)+a*b", 5, {{"a", 1}, {"b", 2}}},
        {"_=1", 1, {{"_", 1}}},
        {"x=2x", 2, {{"x", 2}}},
        {"abs(x=-2)*x", -4, {{"x", -2}}},
        {"nCp(n=5,p=2)+n+p", 17, {{"n", 5}, {"p", 2}}},
        {"E=1", 1, {{"E", 1}}}, // not the constant: names are case-sensitive
        {"PI=1", 1, {{"PI", 1}}},
        {"x=-0", -0.0, {{"x", -0.0}}},
    };
    for (const SAssignmentCase& c : cases)
    {
        COrvaneParser parser;
        EXPECT_TRUE(SameDouble(parser.Evaluate(c.pszExpression), c.dValue)) << c.pszExpression;
        EXPECT_EQ(parser.GetVariables().size(), 2 + c.variables.size()) << c.pszExpression;
        for (const auto& [name, value] : c.variables)
        {
            ASSERT_EQ(parser.GetVariables().count(name), 1u) << c.pszExpression << ": " << name;
            EXPECT_TRUE(SameDouble(parser.GetVariables().at(name), value)) << c.pszExpression << ": " << name;
        }
        EXPECT_TRUE(SameDouble(parser.GetVariables().at("pi"), kPi));
        EXPECT_TRUE(SameDouble(parser.GetVariables().at("e"), kE));
    }
}

TEST(Assignment, SumThenAssignmentAssignsTheLastName)
{
    COrvaneParser parser;
    parser.Evaluate("x=1");
    EXPECT_EQ(parser.Evaluate("x+y=3"), 4);
    EXPECT_EQ(parser.GetVariables().at("x"), 1);
    EXPECT_EQ(parser.GetVariables().at("y"), 3);
}

TEST(Assignment, RightSideIsEvaluatedFirst)
{
    COrvaneParser parser;
    const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(parser, "x=x+1");
    ASSERT_TRUE(failure.bThrown);
    EXPECT_EQ(failure.iNumber, 5003);
    EXPECT_EQ(failure.lPos, 4);
    EXPECT_EQ(failure.strMessage, "Undefined variable 'x'");
    EXPECT_EQ(parser.GetVariables().count("x"), 0u);

    parser.Evaluate("x=1");
    EXPECT_EQ(parser.Evaluate("x=x+1"), 2);
    EXPECT_EQ(parser.Evaluate("x=x*x+x"), 6);
    EXPECT_EQ(parser.GetVariables().at("x"), 6);
}

TEST(Assignment, ConstantsAreRefusedAndKept)
{
    COrvaneParser parser;
    EXPECT_ORVANE_ERROR(parser, "pi=3", 5001, 3);
    EXPECT_ORVANE_ERROR(parser, "e=pi", 5001, 2);
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("pi"), kPi));
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("e"), kE));
    // A function name is never a variable.
    EXPECT_ORVANE_ERROR(parser, "sin=2", 3003, 4);
    EXPECT_EQ(parser.GetVariables().count("sin"), 0u);
}

TEST(Calls, ParametersAreWholeSums)
{
    COrvaneParser parser;
    EXPECT_TRUE(SameDouble(parser.Evaluate("abs(1-3*2)"), 5));
    EXPECT_TRUE(SameDouble(parser.Evaluate("nCp(2+3, abs(-2))"), 10));
    EXPECT_TRUE(SameDouble(parser.Evaluate("logn(2^3, 1+1)"), 3));
    EXPECT_TRUE(SameDouble(parser.Evaluate("abs(abs(-1)-abs(-3))"), 2));
    EXPECT_TRUE(SameDouble(parser.Evaluate("sqrt(16)!"), 24));
    EXPECT_TRUE(SameDouble(parser.Evaluate("-abs(-2)^2"), 4)); // (-abs(-2))^2
    EXPECT_TRUE(SameDouble(parser.Evaluate("abs(-2) 5"), 2));
    EXPECT_TRUE(SameDouble(parser.Evaluate(" abs ( -2 ) "), 2));
    EXPECT_TRUE(SameDouble(parser.Evaluate("deg(rad(90))"), 90));
}

} // namespace

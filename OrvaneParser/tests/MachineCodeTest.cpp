// Compiled expressions evaluated many times, so that they run as machine code
// where the engine is built with it: still what Evaluate gives, with inputs
// that make the code give up (errors, warnings, NaN), variables erased and
// created again, copies; and no page both writable and executable.
#include "CompiledSupport.h"
#include "ExpressionGenerator.h"

#include <OrvaneParser/OrvaneParser.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using OrvaneTest::CExpressionGenerator;
using OrvaneTest::SameAsEvaluate;
using OrvaneTest::SameDouble;

namespace
{

// More evaluations than the engine waits for before it makes machine code.
constexpr int kEvaluations = 48;

// Inputs of x; after the first ones, which make the machine code, each
// raises or warns somewhere, or is a value at an edge.
const double kInputs[] = {0.375,
                          1.5,
                          -2.25,
                          0,
                          -0.0,
                          1,
                          -1,
                          2,
                          170.5,
                          1e308,
                          -1e-310,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};

const char* const kExpressions[] = {
    "x/2-x/0.125+x/3+x/-0.5", "x/0", "x%2", "x/8e-300", "x/2^1023+x/2^-1022-x/-2^-1074", "a*x+b", "a-x*b",
    "x*b-a", "b+(a-x)*x", "(x+a)*(x-b)", "a/x", "x/a", "x%a", "a%x", "x^a", "x^2", "x^0.5", "0^x", "x^0",
    "x^-1", "(x-1)^-2", "-x", "-(x*a)+-b", "x°", "(x*90)°+x", "x!", "abs(x)-abs(-x)", "sqrt(x)", "ln(x)",
    "log(x)", "exp(x)", "sin(x)+cos(x)*tan(x)", "sinh(x)-cosh(x)/tanh(x)", "Acos(x)+Asin(x)", "Atan(x)",
    "deg(x)+rad(x)", "logn(x,a)", "sqrtn(x,2)", "nCp(b,x)", "nAp(b,x)", "nCp(x,2)+nAp(x,1)",
    "nCp(4,x)*nAp(3,x)", "sqrtn(a,x)", "logn(a,x)", "(x+1)!", "Ans(1)*x+Ans(2)", "1/(x-1)+ln(x)",
    "ln(x)+1/(x-1)", "pi*e+2", "x", "a", "2*3+4",
    // Fewer registers left than variables.
    "x+(a+(b+(x+(a+(b+(x+(a+(b+(x+(a+(b*x/a)))))))))))",
    // More temporaries than registers, across calls.
    "x+(a+(b+(x+(a+(b+(x+(a+(b+(x+(a+(b+(x+(a+(b+(x+(sin(x)*(a+(b/x)))))))))))))))))))",
    "sin(x)+(a*(b-(cos(x)*(x+(exp(x)-(a*(b+(x*(a-(b*(x+(a*(b-(x+(a^x)))))))))))))))"};

COrvaneParser MakeEngine()
{
    COrvaneParser parser;
    for (const char* psz : {"a=1.25", "b=2.75", "10", "20"})
        parser.Evaluate(psz);
    return parser;
}

// The mappings of the process that are writable and executable at once, and
// the number of executable ones.
std::vector<std::string> WritableAndExecutable(int& nExecutable)
{
    std::vector<std::string> vecFound;
    nExecutable = 0;
    std::ifstream maps("/proc/self/maps");
    std::string strLine;
    while (std::getline(maps, strLine))
    {
        const std::string strPermissions = strLine.substr(strLine.find(' ') + 1, 4);
        nExecutable += strPermissions[2] == 'x' ? 1 : 0;
        if (strPermissions[1] == 'w' && strPermissions[2] == 'x')
            vecFound.push_back(strLine);
    }
    return vecFound;
}

} // namespace

TEST(MachineCode, GivesWhatEvaluateGivesAcrossInputs)
{
    for (const char* psz : kExpressions)
    {
        COrvaneParser parser = MakeEngine();
        double& x = parser.Variable("x");
        COrvaneExpression expression = parser.Compile(psz);
        for (int i = 0; i < kEvaluations + 2 * static_cast<int>(std::size(kInputs)) && !HasFailure(); ++i)
        {
            // The first ones the same, then every input twice in turn.
            x = i < kEvaluations ? kInputs[i % 2] : kInputs[(i - kEvaluations) / 2];
            EXPECT_TRUE(SameAsEvaluate(parser, expression)) << "evaluation " << i + 1 << ", x = " << x;
        }
    }
}

TEST(MachineCode, VariablesErasedAndCreatedAgain)
{
    COrvaneParser parser = MakeEngine();
    parser.Variable("x") = 0.5;
    COrvaneExpression expression = parser.Compile("a*x+sin(x)/b");
    for (int i = 0; i < kEvaluations; ++i)
        ASSERT_TRUE(SameAsEvaluate(parser, expression));
    parser.ResetVariables(); // the code's addresses are gone: 5003 now
    ASSERT_TRUE(SameAsEvaluate(parser, expression));
    parser.Evaluate("b=4");
    parser.Variable("a") = 3;
    double& x = parser.Variable("x");
    for (int i = 0; i < kEvaluations; ++i)
    {
        x = 0.25 * i;
        ASSERT_TRUE(SameAsEvaluate(parser, expression)) << "evaluation " << i + 1;
    }
    // A variable created elsewhere changes the generation, not the values.
    parser.Variable("unused") = 1;
    ASSERT_TRUE(SameAsEvaluate(parser, expression));
    EXPECT_EQ(expression.Evaluate(), 3 * x + std::sin(x) / 4);
}

TEST(MachineCode, CopiesOutliveTheirOriginal)
{
    COrvaneParser parser = MakeEngine();
    double& x = parser.Variable("x");
    auto pOriginal = std::make_unique<COrvaneExpression>(parser.Compile("x*x-a/(x-1)"));
    for (int i = 0; i < kEvaluations; ++i)
        ASSERT_TRUE(SameAsEvaluate(parser, *pOriginal));
    COrvaneExpression copy(*pOriginal);
    pOriginal.reset();
    for (int i = 0; i < kEvaluations; ++i)
    {
        x = i % 3; // 1 divides by zero
        ASSERT_TRUE(SameAsEvaluate(parser, copy)) << "evaluation " << i + 1;
    }
}

TEST(MachineCode, GeneratedExpressions)
{
    CExpressionGenerator generator(20261231);
    for (int i = 0; i < 1500 && !HasFailure(); ++i)
    {
        COrvaneParser parser = MakeEngine();
        parser.Evaluate("x=0.25");
        COrvaneExpression expression = parser.Compile(generator.Next());
        for (int n = 0; n < kEvaluations / 2; ++n)
        {
            EXPECT_TRUE(SameAsEvaluate(parser, expression));
            parser.Variable("x") = n % 5 - 2;
        }
    }
}

// x^n for a whole n is computed without pow where the result is sure to be
// pow's; it must be pow's to the bit everywhere, above all near ties.
TEST(MachineCode, WholePowersArePowsToTheBit)
{
    std::vector<double> vecX = {0.0, -0.0, 1, -1, 0.375, -2.75, 3, 1e-310, -1e300, 0x1p-112, 0x1p112,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    // Odd 27-bit whole numbers: their squares lie exactly halfway between two
    // doubles, where x*x and pow may round apart.
    for (double m = 94906267; m < 134217728; m += 982818)
        for (double dScale : {1.0, -0x1p-40, 0x1p30})
            vecX.push_back(m * dScale);
    // Mantissas at random, across the range where the shortcut applies and
    // beyond it.
    std::mt19937_64 random(20261231);
    for (int i = 0; i < 3000; ++i)
    {
        const double dMantissa = 1 + std::ldexp(static_cast<double>(random() >> 12), -52);
        const int iExponent = static_cast<int>(random() % 301) - 150;
        vecX.push_back(std::ldexp(i % 2 == 0 ? dMantissa : -dMantissa, iExponent));
    }
    for (int n = 2; n <= 9; ++n)
    {
        COrvaneParser parser = MakeEngine();
        double& x = parser.Variable("x");
        const std::string strText = "x^" + std::to_string(n);
        COrvaneExpression expression = parser.Compile(strText);
        for (std::size_t i = 0; i < vecX.size() + kEvaluations && !HasFailure(); ++i)
        {
            // Machine code first, where the engine makes it.
            x = i < kEvaluations ? 1.5 : vecX[i - kEvaluations];
            const double dPow = std::pow(x, n);
            EXPECT_TRUE(SameDouble(expression.Evaluate(), dPow)) << strText << ", x = " << std::hexfloat << x;
            EXPECT_TRUE(SameDouble(parser.Evaluate(strText), dPow)) << strText << ", x = " << std::hexfloat << x;
            parser.ResetAnswersHistory();
        }
    }
}

TEST(MachineCode, NoPageIsWritableAndExecutable)
{
    int nBefore = 0;
    EXPECT_TRUE(WritableAndExecutable(nBefore).empty());
    COrvaneParser parser = MakeEngine();
    parser.Variable("x") = 2;
    std::vector<COrvaneExpression> vecExpressions;
    for (const char* psz : kExpressions)
        vecExpressions.push_back(parser.Compile(psz));
    for (int i = 0; i < kEvaluations; ++i)
        for (COrvaneExpression& expression : vecExpressions)
            try
            {
                expression.Evaluate();
            }
            catch (const COrvaneParserException&)
            {
            }
    int nAfter = 0;
    const std::vector<std::string> vecFound = WritableAndExecutable(nAfter);
    for (const std::string& strLine : vecFound)
        ADD_FAILURE() << "writable and executable: " << strLine;
#ifdef ORVANEPARSER_JIT
    EXPECT_GT(nAfter, nBefore) << "no machine code was made";
#endif
}

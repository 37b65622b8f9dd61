// Evaluates a few expressions as a calculator would and reports by its exit
// status whether the library behaved. Built as C++17, C++20 and C++23.
#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <cstdio>
#include <string>
#include <utility>

// The program's own names at global scope: the engine's headers must leave
// these free, whatever the standard.
enum EProgramStatus
{
    // The enumerators are unscoped and so lie at global scope themselves; an engine header
    // declaring the same names there would stop this program from compiling.
    ERR_UNKNOWN = 1,
    ERR_DIVISION_BY_ZERO = 2
};
struct ExceptionNumbers
{
    int iCount;
};

static int s_iFailures = 0;

static void Check(bool bCondition, const char* what)
{
    // A failed check is only counted, so the remaining ones still run.
    if (!bCondition)
    {
        std::printf("FAILED: %s\n", what);
        ++s_iFailures;
    }
}

int main()
{
    COrvaneParser parser;
    Check(parser.Evaluate("x=2*(3+4)") == 14, "x=2*(3+4) is 14");
    // Ans(1) is the latest answer, 14, and x kept its 14 from the assignment.
    Check(parser.Evaluate("Ans(1)+x") == 28, "Ans(1)+x is 28");
    Check(parser.GetVersion() == "3.0", "version 3.0");
    Check(parser.GetAnswersHistory().size() == 2, "two answers");

    bool bCaught = false;
    try
    {
        parser.Evaluate("1/0");
    }
    catch (CMathematicException e)
    {
        // Caught by value, so the exception class must be copyable by users of the library.
        bCaught = e.GetExceptionNumber() == COrvaneParserException::ERR_DIVISION_BY_ZERO &&
                  e.GetErrorPos() == 3 && e.GetMessage() == "Division by 0";
    }
    Check(bCaught, "1/0 caught as CMathematicException");

    // The error numbers by their class's name, in a switch.
    ExceptionNumbers seen = {0};
    for (const char* pszExpression : {"5/0", "7%0"})
    {
        try
        {
            parser.Evaluate(pszExpression);
        }
        catch (COrvaneParserException& e)
        {
            switch (e.GetExceptionNumber())
            {
            // A case label needs a constant expression, so the error numbers must be known at
            // compile time.
            case COrvaneParserException::ERR_DIVISION_BY_ZERO:
                ++seen.iCount;
                break;
            default:
                break;
            }
        }
    }
    Check(seen.iCount == 2 && ERR_DIVISION_BY_ZERO == 2 && ERR_UNKNOWN == 1,
          "two divisions by zero in a switch");

    bCaught = false;
    try
    {
        parser.Evaluate("foo(1)");
    }
    catch (COrvaneParserException& e)
    {
        bCaught = e.GetExceptionNumber() == COrvaneParserException::ERR_UNKNOWN_FUNCTION_CALLED;
    }
    Check(bCaught, "foo(1) caught as COrvaneParserException");

    // One formula, many evaluations, its input set without text.
    double& y = parser.Variable("y");
    COrvaneExpression square = parser.Compile("y^2+x");
    double dSum = 0;
    // The loop counter is the parser's own variable y, so each pass changes what the compiled
    // expression reads.
    for (y = 1; y <= 3; ++y)
        dSum += square.Evaluate();
    // x is still 14, giving 15 + 18 + 23 = 56; integers this small are exact in a double, so == is
    // enough.
    Check(dSum == 1 + 4 + 9 + 3 * 14, "y^2+x compiled, for y from 1 to 3");
    // Still the two answers from the start: the evaluations that failed in between added none
    // either.
    Check(parser.GetAnswersHistory().size() == 2, "the compiled evaluations record no answer");
    const COrvaneExpression moved = std::move(square);
    Check(square.IsEmpty() && moved.GetExpression() == "y^2+x", "an expression moved");
    bCaught = false;
    try
    {
        square.Evaluate();
    }
    catch (COrvaneParserException& e)
    {
        bCaught = e.GetExceptionNumber() == COrvaneParserException::ERR_UNKNOWN && e.GetErrorPos() == 0;
    }
    Check(bCaught, "an empty expression raises the unknown error");
    std::string strReading;
    // The && matters: it makes sure strReading is filled before it is compared.
    Check(parser.Evaluate("1+2*3", strReading) == 7 && strReading == "1 + (2 * 3)",
          "value and reading in one pass");

    std::printf("%s\n", s_iFailures == 0 ? "consumer: all checks passed" : "consumer: failures");
    // The status is 1 and not the count, since POSIX passes on just the low 8 bits and 256
    // failures would look like success.
    return s_iFailures == 0 ? 0 : 1;
}

// Evaluates a few expressions as a calculator would and reports by its exit
// status whether the library behaved.
#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <cstdio>
#include <string>

static int s_iFailures = 0;

static void Check(bool bCondition, const char* what)
{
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
        bCaught = e.GetExceptionNumber() == COrvaneParserException::ERR_DIVISION_BY_ZERO && e.GetErrorPos() == 3 &&
                  e.GetMessage() == "Division by 0";
    }
    Check(bCaught, "1/0 caught as CMathematicException");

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

    std::printf("%s\n", s_iFailures == 0 ? "consumer: all checks passed" : "consumer: failures");
    return s_iFailures == 0 ? 0 : 1;
}

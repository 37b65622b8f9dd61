/*
 * Runs two linked expressions on one engine, then succeeds only if a division by zero throws.
 */
#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <iostream>

int main()
{
    COrvaneParser parser;
    std::cout << parser.Evaluate("x = 2*pi") << '\n';               // 6.28319
    // Needs the line above: Ans(1) / x is 1, plus 10 combinations.
    std::cout << parser.Evaluate("nCp(5, 2) + Ans(1) / x") << '\n'; // 11

    try
    {
        parser.Evaluate("1 + 1/0");
    }
    catch (CMathematicException& e) // the family: every 2xxx error
    {
        std::cout << "error " << e.GetExceptionNumber() << " at " << e.GetErrorPos() << ": " << e.GetMessage()
                  << '\n';
        return 0;
    }
    // Reached only when nothing was thrown.
    return 1;
}

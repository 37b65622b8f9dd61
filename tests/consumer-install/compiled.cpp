#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <iostream>

int main()
{
    COrvaneParser parser;
    double& x = parser.Variable("x"); // an input, set without text
    parser.Evaluate("k = 2");
    COrvaneExpression f = parser.Compile("k*x^2 - 1/x"); // read once

    for (x = -1; x <= 1; x += 0.5) // evaluated many times
    {
        std::cout << "x = " << x << ": ";
        try
        {
            std::cout << f.Evaluate() << '\n';
        }
        catch (CMathematicException& e) // 1/0 here
        {
            std::cout << "error " << e.GetExceptionNumber() << " at " << e.GetErrorPos() << '\n';
        }
    }

    parser.Evaluate("k = 3"); // seen by the next evaluation
    x = 2;
    std::cout << "x = " << x << ": " << f.Evaluate() << '\n';
    std::cout << parser.GetAnswersHistory().size() << " answers\n"; // the compiled evaluations record none
    return 0;
}

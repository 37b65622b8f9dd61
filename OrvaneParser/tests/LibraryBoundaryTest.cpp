// The errors thrown inside the shared library are caught in the program by
// their leaf, by their family and by the root class, and not by a handler for
// the standard exception class. Linked against libOrvaneParser.so itself.
#include "EngineTestSupport.h"

#include <exception>
#include <functional>
#include <typeinfo>

namespace
{

// One row of the table: an input and what its failure must look like. A catch clause names its
// type at compile time, so a row cannot hold the leaf class as data; it holds a function already
// instantiated for that class instead.
struct SBoundaryCase
{
    const char* pszExpression;
    // Must be spelled exactly as one of the strings CatchingFamily returns, since the test
    // compares the two as text.
    const char* pszFamily;
    int iNumber;
    long lPos;
    std::function<bool(COrvaneParser&, const char*)> caughtAsLeaf;
};

// Runs the expression and tells whether the error can be caught as Leaf. The answer is false both
// when nothing is thrown and when something else is. A reference handler also accepts derived
// classes, so true does not prove the exact type; that is also why the same template, given
// COrvaneParserException, serves as the check for the root class.
template <class Leaf> bool CaughtAsLeaf(COrvaneParser& parser, const char* expression)
{
    try
    {
        parser.Evaluate(expression);
    }
    catch (Leaf&)
    {
        return true;
    }
    catch (...)
    {
    }
    return false;
}

// The window's handlers: the seven families by value, in its order, then the rest.
std::string CatchingFamily(COrvaneParser& parser, const char* expression, int& number, long& position)
{
    // Each by-value handler copies only the family part of the thrown object, so number and
    // position must survive that slicing and the crossing from the library. The "none" and "other"
    // results leave both outputs untouched, so callers have to initialise them.
    try
    {
        parser.Evaluate(expression);
        return "none";
    }
    catch (CSyntaxException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Syntax";
    }
    catch (CMathematicException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Mathematic";
    }
    catch (CFunctionException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Function";
    }
    catch (CParameterException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Parameter";
    }
    catch (CVariableException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Variable";
    }
    catch (CDomainException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Domain";
    }
    catch (CParserException e)
    {
        number = e.GetExceptionNumber();
        position = e.GetErrorPos();
        return "Parser";
    }
    catch (...)
    {
        return "other";
    }
}

// The thousands digit of the number goes with the family: 1 Syntax, 2 Mathematic, 3 Function, 4
// Parameter, 5 Variable, 6 Domain, 9 Parser. Positions count the characters read so far:
// "nCp(5,-1)" fails at 9, past the closing parenthesis, while "sin(1,2)" already fails at 6, past
// the comma. A new row needs all five fields to agree.
const SBoundaryCase kCases[] = {
    {"2#3", "Syntax", 1001, 2, CaughtAsLeaf<CUnexpectedCharacterException>},
    {"1.2.3", "Syntax", 1002, 3, CaughtAsLeaf<CPeriodUnexpectedException>},
    {"(2", "Syntax", 1003, 2, CaughtAsLeaf<CClosingParenthesisExpectedException>},
    {"2+", "Syntax", 1004, 2, CaughtAsLeaf<CMathematicExpressionExpectedException>},
    {"1/0", "Mathematic", 2001, 3, CaughtAsLeaf<CDivisionByZeroException>},
    {"nCp(-1,2)", "Mathematic", 2002, 9, CaughtAsLeaf<CNMustBePositiveException>},
    {"nCp(5,-1)", "Mathematic", 2003, 9, CaughtAsLeaf<CPMustBePositiveException>},
    {"nCp(2,5)", "Mathematic", 2004, 8, CaughtAsLeaf<CPMustBeSmallerThanNException>},
    {"(-1)!", "Mathematic", 2005, 5, CaughtAsLeaf<CFactorialDefForPositiveIntsException>},
    {"Atan(2)", "Mathematic", 2006, 7, CaughtAsLeaf<CParameterOutOfRangeException>},
    {"sqrt(-4)", "Mathematic", 2007, 8, CaughtAsLeaf<CMathParameterMustBePositiveException>},
    {"2.5!", "Mathematic", 2008, 4, CaughtAsLeaf<CMathParameterMustBeAnIntegerException>},
    {"foo(1)", "Function", 3001, 4, CaughtAsLeaf<CUnknownFunctionCalledException>},
    {"pi(1)", "Function", 3002, 3, CaughtAsLeaf<CImplicitMultiplicationException>},
    {"sin+1", "Function", 3003, 4, CaughtAsLeaf<CIllegalUseOfFonctionNameException>},
    {"logn(8)", "Parameter", 4001, 7, CaughtAsLeaf<CTooFewParametersException>},
    {"sin(1,2)", "Parameter", 4002, 6, CaughtAsLeaf<CTooManyParametersException>},
    {"pi=3", "Variable", 5001, 3, CaughtAsLeaf<CConstantAssignationException>},
    {"3=4", "Variable", 5002, 2, CaughtAsLeaf<CLiteralAssignationException>},
    {"E", "Variable", 5003, 1, CaughtAsLeaf<CUndefinedVariableException>},
    {"Ans(1)", "Domain", 6001, 6, CaughtAsLeaf<CAnswerRequestedNotFoundException>},
    {"Ans(0)", "Domain", 6002, 6, CaughtAsLeaf<CDomParameterMustBePositiveException>},
    {"Ans(1.5)", "Domain", 6003, 8, CaughtAsLeaf<CDomParameterMustBeAnIntegerException>},
    {"sum(1,2,3,4)", "Parser", 9001, 12, CaughtAsLeaf<CFunctionNotSupportedException>},
};

TEST(LibraryBoundary, CaughtByFamilyLeafAndRoot)
{
    for (const SBoundaryCase& c : kCases)
    {
        SCOPED_TRACE(c.pszExpression);
        COrvaneParser parser; // empty history for the Ans rows
        int number = 0;
        // No row expects 0 or -1, so a family handler that was not reached shows up as a mismatch
        // below.
        long position = -1;
        EXPECT_EQ(CatchingFamily(parser, c.pszExpression, number, position), c.pszFamily);
        EXPECT_EQ(number, c.iNumber);
        EXPECT_EQ(position, c.lPos);
        // The expression is evaluated again on the same parser, and once more for the root class.
        // A failed evaluation must therefore leave no answer behind, or "Ans(1)" would find one on
        // the second run and stop failing.
        EXPECT_TRUE(c.caughtAsLeaf(parser, c.pszExpression));
        EXPECT_TRUE(CaughtAsLeaf<COrvaneParserException>(parser, c.pszExpression));
        EXPECT_EQ(number / 1000, c.iNumber / 1000);
    }
}

// The inner handler gets the first chance at the error. If the parser's classes derived from
// std::exception it would stop there, the outer handler would not run, and both flags would come
// out reversed.
TEST(LibraryBoundary, StandardExceptionHandlerDoesNotCatch)
{
    for (const SBoundaryCase& c : kCases)
    {
        SCOPED_TRACE(c.pszExpression);
        COrvaneParser parser;
        bool bCaughtAsStandard = false;
        bool bCaughtAsRoot = false;
        try
        {
            try
            {
                parser.Evaluate(c.pszExpression);
            }
            catch (const std::exception&)
            {
                bCaughtAsStandard = true;
            }
        }
        catch (COrvaneParserException& e)
        {
            bCaughtAsRoot = true;
            EXPECT_EQ(e.GetExceptionNumber(), c.iNumber);
        }
        EXPECT_FALSE(bCaughtAsStandard);
        EXPECT_TRUE(bCaughtAsRoot);
    }
}

// A lone "(" gives error 1004 at the end of the input, which here would also be position 1001. The
// position alone cannot tell the two errors apart; the number and the leaf class do.
TEST(LibraryBoundary, TooDeepIsAParserError)
{
    COrvaneParser parser;
    int number = 0;
    long position = -1;
    const std::string deep(1001, '(');
    EXPECT_EQ(CatchingFamily(parser, deep.c_str(), number, position), "Parser");
    EXPECT_EQ(number, COrvaneParserException::ERR_EXPRESSION_TOO_DEEP);
    EXPECT_EQ(position, 1001);
    EXPECT_TRUE(CaughtAsLeaf<CExpressionTooDeepException>(parser, deep.c_str()));
}

TEST(LibraryBoundary, RuntimeTypeIsTheLeaf)
{
    COrvaneParser parser;
    try
    {
        parser.Evaluate("1/0");
        // Reached only if Evaluate returns; FAIL records a fatal failure and leaves the test.
        FAIL() << "no error";
    }
    catch (COrvaneParserException& e)
    {
        // Caught by reference, so typeid sees the object as it was thrown. This demands the exact
        // class, which CaughtAsLeaf cannot do, and the type information of library and program
        // must compare equal.
        EXPECT_EQ(typeid(e), typeid(CDivisionByZeroException));
        EXPECT_NE(dynamic_cast<CMathematicException*>(&e), nullptr);
        // The pointer form of dynamic_cast yields null for an unrelated family, where the
        // reference form would throw std::bad_cast.
        EXPECT_EQ(dynamic_cast<CDomainException*>(&e), nullptr);
        // A copy made in the program from an object of the library.
        CDivisionByZeroException copy = dynamic_cast<CDivisionByZeroException&>(e);
        EXPECT_EQ(copy.GetMessage(), "Division by 0");
        EXPECT_EQ(copy.GetErrorPos(), 3);
    }
}

TEST(LibraryBoundary, ObjectsBuiltInTheProgram)
{
    // Constructors and messages of the library, used from outside.
    try
    {
        throw CUndefinedVariableException("abc", 4);
    }
    catch (CVariableException& e)
    {
        EXPECT_EQ(e.GetExceptionNumber(), COrvaneParserException::ERR_UNDEFINED_VARIABLE);
        EXPECT_EQ(e.GetMessage(), "Undefined variable 'abc'");
        EXPECT_EQ(e.GetErrorPos(), 4);
    }
    COrvaneParser parser;
    parser.Evaluate("x=2");
    COrvaneParser copy(parser);
    EXPECT_EQ(copy.Evaluate("x*3"), 6);
    // The copy takes over both the variables and the answers: x is known, so x*3 gives 6, and the
    // history holds the answer of x=2 plus the new one.
    EXPECT_EQ(copy.GetAnswersHistory().size(), 2u);
    EXPECT_EQ(copy.GetVersion(), "3.0");
}

} // namespace

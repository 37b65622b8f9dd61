// The error hierarchy: numbers, messages, positions, catching and copying,
// for every leaf class.
#include "EngineTestSupport.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

namespace
{

// Builds one table of leaf errors and runs the same checks over each entry, then adds separate
// tests for rules the table cannot express. Leaf_ turns a leaf class and its constructor arguments
// into an SLeafCase, whose closures throw, catch and copy that class, so the parameterised tests
// need not know the concrete type. AllLeaves feeds both the LeafTest suite and the count of
// distinct numbers. CaughtAs and CatchingFamily turn C++ handler matching into plain values that a
// test can compare. Errors are constructed directly from literal arguments, so no expression is
// evaluated here.
enum EFamily
{
    // The values run from 0 to 6 and serve as indices into kFamilyNames, kFamilyDigits and the
    // caughtAsFamily array, so all of them must keep this order. SYNTAX and PARSER are also the
    // bounds of the loop over families, so a new family has to fall between them or move the
    // bound.
    SYNTAX,
    MATHEMATIC,
    FUNCTION,
    PARAMETER,
    VARIABLE,
    DOMAIN,
    PARSER
};

const char* const kFamilyNames[] = {"Syntax",   "Mathematic", "Function", "Parameter",
                                    "Variable", "Domain",     "Parser"};
// The thousands digit of the error numbers in each family, indexed by EFamily. The digits are not
// simply index plus one: PARSER is index 6 but its numbers start with 9, as in 9001 / 1000 = 9.
const int kFamilyDigits[] = {1, 2, 3, 4, 5, 6, 9};

// Calls raise() and reports whether a handler for T takes what it throws, which includes classes
// derived from T. T cannot be deduced and must be named by the caller. False covers two outcomes,
// a throw of some other type and no throw at all, so a false result alone does not prove that
// something was thrown.
template <class T> bool CaughtAs(const std::function<void()>& raise)
{
    try
    {
        raise();
    }
    catch (const T&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
    return false;
}

// Which family handler, of the seven tried in the window's order, takes the error.
int CatchingFamily(const std::function<void()>& raise)
{
    // The handlers take their family by value, so each match also needs a working copy from the
    // leaf to the family class. The first matching handler wins; that no second family would match
    // as well is checked separately through caughtAsFamily.
    try
    {
        raise();
    }
    catch (CSyntaxException)
    {
        return SYNTAX;
    }
    catch (CMathematicException)
    {
        return MATHEMATIC;
    }
    catch (CFunctionException)
    {
        return FUNCTION;
    }
    catch (CParameterException)
    {
        return PARAMETER;
    }
    catch (CVariableException)
    {
        return VARIABLE;
    }
    catch (CDomainException)
    {
        return DOMAIN;
    }
    catch (CParserException)
    {
        return PARSER;
    }
    catch (...)
    {
        // Something was thrown, but it belongs to none of the seven families. Neither this value
        // nor the -2 below is an EFamily value, so a comparison with the expected family fails and
        // the printed number tells the two cases apart.
        return -1;
    }
    return -2;
}

// One row of the table with the leaf's type erased: the expected values are plain data, and
// whatever needs the concrete class is hidden in a std::function. That lets rows for unrelated
// constructors share one vector.
struct SLeafCase
{
    std::string strLabel;
    EFamily family;
    COrvaneParserException::ExceptionNumbers number;
    std::string strMessage;
    long lPos;
    // Builds and throws a fresh leaf on every call, so a test may invoke it as often as it likes.
    std::function<void()> raise;
    // Needed because the test bodies cannot name the leaf class; the type is fixed when Leaf_
    // creates the closure.
    std::function<bool()> caughtAsOwnLeaf;
    // Copy construction and copy assignment of the leaf type itself; each
    // returns the number, message and position seen through the copy.
    std::function<void(COrvaneParserException::ExceptionNumbers&, std::string&, long&)> copyConstruct;
    std::function<void(COrvaneParserException::ExceptionNumbers&, std::string&, long&)> copyAssign;
};

// Leaf and Family are given explicitly, while Args is deduced from the trailing constructor
// arguments: '#', 7 gives char and int. Family is used only by the static assertions, and the
// family argument only at run time, so each row must state the same family in both places.
template <class Leaf, class Family, class... Args>
SLeafCase Leaf_(const char* label, EFamily family, COrvaneParserException::ExceptionNumbers number,
                std::string message, Args... args)
{
    // These check inheritance at compile time, but is_base_of also accepts private or ambiguous
    // bases, which a handler would not match. The catching tests cover that side.
    static_assert(std::is_base_of_v<Family, Leaf>);
    static_assert(std::is_base_of_v<COrvaneParserException, Family>);
    SLeafCase c;
    c.strLabel = label;
    c.family = family;
    c.number = number;
    c.strMessage = std::move(message);
    // The last constructor argument is taken as the expected position, so each leaf's constructor
    // must end with it. For '#', 7 the index is 2 - 1 = 1, which yields 7.
    c.lPos = std::get<sizeof...(Args) - 1>(std::tuple<Args...>(args...));
    // Capturing by copy is required: the closures are stored in the returned case and run long
    // after this function's parameters are gone.
    c.raise = [=] { throw Leaf(args...); };
    c.caughtAsOwnLeaf = [=] { return CaughtAs<Leaf>([=] { throw Leaf(args...); }); };
    c.copyConstruct = [=](COrvaneParserException::ExceptionNumbers& n, std::string& m, long& p)
    {
        Leaf original(args...);
        Leaf copy(original);
        // The getters are called on the copy, not on the original, so a member lost in copying
        // shows up in the results.
        n = copy.GetExceptionNumber();
        m = copy.GetMessage();
        p = copy.GetErrorPos();
    };
    c.copyAssign = [=](COrvaneParserException::ExceptionNumbers& n, std::string& m, long& p)
    {
        Leaf original(args...);
        // Another object of the class, at another position, overwritten by the assignment.
        auto otherArgs = std::make_tuple(args...);
        // Only the position is changed, for example 7 becomes 107, so an assignment that skipped
        // it would report 107. Number and message are equal in both objects already; the
        // assignment between different leaves, tested further down, is what shows those two being
        // overwritten.
        std::get<sizeof...(Args) - 1>(otherArgs) += 100;
        // Unpacks the tuple into a direct constructor call, which works with the leaves' explicit
        // constructors.
        Leaf target = std::make_from_tuple<Leaf>(otherArgs);
        target = original;
        n = target.GetExceptionNumber();
        m = target.GetMessage();
        p = target.GetErrorPos();
    };
    return c;
}

// Returns a newly built table on each call. A row lists the label, family, number and expected
// message, followed by the arguments for the leaf's constructor. The label becomes part of a test
// name, so it must be unique and limited to characters valid there.
std::vector<SLeafCase> AllLeaves()
{
    using S = std::string;
    // Name arguments are wrapped in S so that Args is deduced as std::string and the closures own
    // their text instead of holding a pointer to it.
    return {
        Leaf_<CUnexpectedCharacterException, CSyntaxException>(
            "1001", SYNTAX, COrvaneParserException::ERR_UNEXPECTED_CHARACTER, "Unexpected character '#'", '#',
            7),
        Leaf_<CPeriodUnexpectedException, CSyntaxException>("1002", SYNTAX,
                                                            COrvaneParserException::ERR_PERIOD_UNEXPECTED,
                                                            "Period character unexpected ('.')", 3),
        Leaf_<CClosingParenthesisExpectedException, CSyntaxException>(
            "1003", SYNTAX, COrvaneParserException::ERR_CLOSING_PARENTHESIS_EXPECTED, "')' expected", 12),
        Leaf_<CMathematicExpressionExpectedException, CSyntaxException>(
            "1004", SYNTAX, COrvaneParserException::ERR_MATHEMATIC_EXPRESSION_EXPECTED,
            "Mathematic expression expected", 0),
        Leaf_<CDivisionByZeroException, CMathematicException>(
            "2001", MATHEMATIC, COrvaneParserException::ERR_DIVISION_BY_ZERO, "Division by 0", 3),
        Leaf_<CNMustBePositiveException, CMathematicException>(
            "2002", MATHEMATIC, COrvaneParserException::ERR_N_MUST_BE_POSITIVE, "'n' must be positive", 9),
        Leaf_<CPMustBePositiveException, CMathematicException>(
            "2003", MATHEMATIC, COrvaneParserException::ERR_P_MUST_BE_POSITIVE, "'p' must be positive", 9),
        Leaf_<CPMustBeSmallerThanNException, CMathematicException>(
            "2004", MATHEMATIC, COrvaneParserException::ERR_P_MUST_BE_SMALLER_THAN_N,
            "'p' must be smaller than 'n'", 8),
        Leaf_<CFactorialDefForPositiveIntsException, CMathematicException>(
            "2005", MATHEMATIC, COrvaneParserException::ERR_FACTORIAL_DEF_FOR_POSITIVE_INTS,
            "A factorial is defined for positive integers", 6),
        Leaf_<CParameterOutOfRangeException, CMathematicException>(
            "2006", MATHEMATIC, COrvaneParserException::ERR_PARAMETER_OUT_OF_RANGE, "Parameter out of range",
            7),
        Leaf_<CMathParameterMustBePositiveException, CMathematicException>(
            "2007", MATHEMATIC, COrvaneParserException::ERR_MATH_PARAMETER_MUST_BE_POSITIVE,
            "Parameter must be positive", 8),
        Leaf_<CMathParameterMustBeAnIntegerException, CMathematicException>(
            "2008", MATHEMATIC, COrvaneParserException::ERR_MATH_PARAMETER_MUST_BE_AN_INTEGER,
            "Parameter must be an integer", 4),
        Leaf_<CUnknownFunctionCalledException, CFunctionException>(
            "3001", FUNCTION, COrvaneParserException::ERR_UNKNOWN_FUNCTION_CALLED,
            "Unknown function called ('abc')", S("abc"), 4),
        Leaf_<CImplicitMultiplicationException, CFunctionException>(
            "3002", FUNCTION, COrvaneParserException::ERR_IMPLICIT_MULTIPLICATION,
            "Implicit multiplication not supported ('x_1')", S("x_1"), 4),
        Leaf_<CIllegalUseOfFonctionNameException, CFunctionException>(
            "3003", FUNCTION, COrvaneParserException::ERR_ILLEGAL_USE_OF_FUNCTION_NAME,
            "Illegal use of function name ('Acos')", S("Acos"), 5),
        Leaf_<CTooFewParametersException, CParameterException>("4001", PARAMETER,
                                                               COrvaneParserException::ERR_TOO_FEW_PARAMETERS,
                                                               "Too few parameters. ',' expected", 7),
        Leaf_<CTooManyParametersException, CParameterException>(
            "4002", PARAMETER, COrvaneParserException::ERR_TOO_MANY_PARAMETERS,
            "Too many parameters. ')' expected", 9),
        Leaf_<CConstantAssignationException, CVariableException>(
            "5001", VARIABLE, COrvaneParserException::ERR_CONSTANT_ASSIGNATION,
            "Cannot assign a constant ('pi')", S("pi"), 3),
        Leaf_<CLiteralAssignationException, CVariableException>(
            "5002", VARIABLE, COrvaneParserException::ERR_LITERAL_ASSIGNATION, "Cannot assign a literal", 2),
        Leaf_<CUndefinedVariableException, CVariableException>("5003", VARIABLE,
                                                               COrvaneParserException::ERR_UNDEFINED_VARIABLE,
                                                               "Undefined variable 'abc'", S("abc"), 3),
        Leaf_<CAnswerRequestedNotFoundException, CDomainException>(
            "6001", DOMAIN, COrvaneParserException::ERR_ANSWER_REQUESTED_NOT_FOUND,
            "The answer requested was not found", 6),
        Leaf_<CDomParameterMustBePositiveException, CDomainException>(
            "6002", DOMAIN, COrvaneParserException::ERR_DOM_PARAMETER_MUST_BE_POSITIVE,
            "Parameter must be positive", 6),
        Leaf_<CDomParameterMustBeAnIntegerException, CDomainException>(
            "6003", DOMAIN, COrvaneParserException::ERR_DOM_PARAMETER_MUST_BE_AN_INTEGER,
            "Parameter must be an integer", 8),
        Leaf_<CDomParametersMustBePositiveException, CDomainException>(
            "6004", DOMAIN, COrvaneParserException::ERR_DOM_PARAMETERS_MUST_BE_POSITIVE,
            "Parameters must be positive", 1),
        Leaf_<CDomParametersMustBeIntegersException, CDomainException>(
            "6005", DOMAIN, COrvaneParserException::ERR_DOM_PARAMETERS_MUST_BE_INTEGERS,
            "Parameters must be integers", 2),
        Leaf_<CFunctionNotSupportedException, CParserException>(
            "9001", PARSER, COrvaneParserException::ERR_FUNCTION_NOT_SUPPORTED,
            "Warning: Function not supported yet ('sum')", S("sum"), 12),
        Leaf_<CExpressionTooDeepException, CParserException>("9002", PARSER,
                                                             COrvaneParserException::ERR_EXPRESSION_TOO_DEEP,
                                                             "Expression too deeply nested", 1001),
        Leaf_<CUnknownException, CParserException>("9009", PARSER, COrvaneParserException::ERR_UNKNOWN,
                                                   "Unknown exception", 0),
    };
}

// Adds nothing of its own; it binds SLeafCase as the parameter type that GetParam() returns in the
// TEST_P bodies.
class LeafTest : public ::testing::TestWithParam<SLeafCase>
{
};

TEST_P(LeafTest, NumberMessageAndPosition)
{
    const SLeafCase& c = GetParam();
    try
    {
        c.raise();
        // FAIL records a fatal failure and leaves the test, so a leaf that does not throw cannot
        // pass by skipping the handler.
        FAIL() << "nothing thrown";
    }
    catch (COrvaneParserException& e)
    {
        EXPECT_EQ(e.GetExceptionNumber(), c.number);
        EXPECT_EQ(e.GetMessage(), c.strMessage);
        EXPECT_EQ(e.GetErrorPos(), c.lPos);
        // Integer division keeps only the family digit: 2005 / 1000 = 2, which is the entry for
        // MATHEMATIC.
        EXPECT_EQ(e.GetExceptionNumber() / 1000, kFamilyDigits[c.family]);
    }
}

TEST_P(LeafTest, CaughtByLeafFamilyAndRootOnly)
{
    const SLeafCase& c = GetParam();
    EXPECT_TRUE(c.caughtAsOwnLeaf());
    EXPECT_TRUE(CaughtAs<COrvaneParserException>(c.raise));
    // A handler for std::exception must let these errors through, so code that catches only
    // standard exceptions does not stop them.
    EXPECT_FALSE(CaughtAs<std::exception>(c.raise));
    EXPECT_EQ(CatchingFamily(c.raise), c.family) << "expected family " << kFamilyNames[c.family];

    // The elements must stand in EFamily order because the loop below indexes them by family. Each
    // one throws again and tries a single handler, so unlike CatchingFamily this also reveals an
    // error that matches two families.
    const bool caughtAsFamily[] = {
        CaughtAs<CSyntaxException>(c.raise),   CaughtAs<CMathematicException>(c.raise),
        CaughtAs<CFunctionException>(c.raise), CaughtAs<CParameterException>(c.raise),
        CaughtAs<CVariableException>(c.raise), CaughtAs<CDomainException>(c.raise),
        CaughtAs<CParserException>(c.raise),
    };
    // Expects true at the case's own family and false at the other six.
    for (int family = SYNTAX; family <= PARSER; ++family)
        EXPECT_EQ(caughtAsFamily[family], family == c.family) << "handler for " << kFamilyNames[family];
}

TEST_P(LeafTest, CopiesReportTheSame)
{
    const SLeafCase& c = GetParam();
    // The starting values, zero, empty and -1, differ from what any row expects, so a closure that
    // wrote nothing would fail the comparisons.
    COrvaneParserException::ExceptionNumbers number{};
    std::string message;
    long position = -1;

    c.copyConstruct(number, message, position);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(message, c.strMessage);
    EXPECT_EQ(position, c.lPos);

    // Cleared again so that results left by the copy construction cannot pass for those of the
    // assignment.
    number = {};
    message.clear();
    position = -1;
    c.copyAssign(number, message, position);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(message, c.strMessage);
    EXPECT_EQ(position, c.lPos);

    // A family or the root caught by value is a copy with the same content.
    try
    {
        c.raise();
    }
    catch (COrvaneParserException byValue)
    {
        EXPECT_EQ(byValue.GetExceptionNumber(), c.number);
        EXPECT_EQ(byValue.GetMessage(), c.strMessage);
        EXPECT_EQ(byValue.GetErrorPos(), c.lPos);
    }
}

// Calls AllLeaves() to supply the parameters and names each instance after its label, giving names
// such as E1001 that identify the failing error directly.
INSTANTIATE_TEST_SUITE_P(AllLeaves, LeafTest, ::testing::ValuesIn(AllLeaves()),
                         [](const ::testing::TestParamInfo<SLeafCase>& info)
                         { return "E" + info.param.strLabel; });

// Guards the table itself: a row dropped or added changes the count, and a number pasted from
// another row is caught by the pairwise comparison.
TEST(ExceptionHierarchy, TwentyEightDistinctNumbers)
{
    std::vector<SLeafCase> leaves = AllLeaves();
    // Adding a leaf means adding its row to AllLeaves() and raising this count, along with the
    // test's name.
    ASSERT_EQ(leaves.size(), 28u);
    for (std::size_t i = 0; i < leaves.size(); ++i)
        for (std::size_t j = i + 1; j < leaves.size(); ++j)
            EXPECT_NE(leaves[i].number, leaves[j].number);
}

// Most of these rules are static assertions, so breaking one stops the build instead of failing a
// test run.
TEST(ExceptionHierarchy, IsNotAStandardException)
{
    static_assert(!std::is_base_of_v<std::exception, COrvaneParserException>);
    static_assert(!std::is_default_constructible_v<COrvaneParserException>);
    static_assert(!std::is_default_constructible_v<CDivisionByZeroException>);
    // Nothing turns into an error by conversion: the leaves' constructors are explicit.
    static_assert(!std::is_convertible_v<int, CDivisionByZeroException>);
    static_assert(!std::is_convertible_v<int, CExpressionTooDeepException>);
    // Complements the conversion check: an int does construct the error when asked explicitly, so
    // the missing conversion is not merely the lack of such a constructor.
    static_assert(std::is_constructible_v<CDivisionByZeroException, int>);
    // Deleting a leaf through a pointer to the root is defined only with a virtual destructor.
    static_assert(std::has_virtual_destructor_v<COrvaneParserException>);
    // Only leaves can be built: the root and the families have protected constructors.
    static_assert(!std::is_constructible_v<COrvaneParserException, COrvaneParserException::ExceptionNumbers,
                                           std::string, int>);
    static_assert(!std::is_constructible_v<CMathematicException, COrvaneParserException::ExceptionNumbers,
                                           std::string, int>);

    // Despite its name, this flag is set by either inner handler, the one for std::exception or
    // the one for the wrong family. The division error has to pass both and reach the outer
    // handler, leaving this false and caughtAsRoot true.
    bool caughtAsStandard = false;
    bool caughtAsRoot = false;
    try
    {
        try
        {
            throw CDivisionByZeroException(3);
        }
        catch (const std::exception&)
        {
            caughtAsStandard = true;
        }
        catch (const CDomainException&)
        {
            caughtAsStandard = true;
        }
    }
    catch (const COrvaneParserException&)
    {
        caughtAsRoot = true;
    }
    EXPECT_FALSE(caughtAsStandard);
    EXPECT_TRUE(caughtAsRoot);
}

struct SCharacterCase
{
    char character;
    std::string strMessage;
};

TEST(ExceptionMessages, CharacterInsertedAsTheByteItself)
{
    // The cases include the quote character itself, which is not escaped and so gives three quotes
    // in a row, and bytes above 0x7F, which are negative where char is signed. The hex escapes in
    // the strings end at the closing quote because it is not a hex digit.
    const SCharacterCase cases[] = {
        {'#', "Unexpected character '#'"},       {'$', "Unexpected character '$'"},
        {'\'', "Unexpected character '''"},      {'\xA0', "Unexpected character '\xA0'"},
        {'\xFF', "Unexpected character '\xFF'"}, {'\x7F', "Unexpected character '\x7F'"},
    };
    for (const SCharacterCase& c : cases)
    {
        CUnexpectedCharacterException e(c.character, 5);
        EXPECT_EQ(e.GetMessage(), c.strMessage) << OrvaneTest::Printable(std::string(1, c.character));
        // The fixed text up to and including the opening quote is 22 characters, then come one
        // byte and the closing quote: 22 + 1 + 1 = 24. A byte written as an escape or as a
        // multi-byte sequence would make it longer.
        EXPECT_EQ(e.GetMessage().size(), 24u);
        EXPECT_EQ(e.GetErrorPos(), 5);
    }
}

TEST(ExceptionMessages, NameInsertedVerbatim)
{
    // Case kept, nothing trimmed, any bytes passed through.
    const std::string name = " Mixed_Case9 ";
    // The blanks at both ends and the mixed case would expose trimming or case folding in any of
    // the constructors that take a name.
    EXPECT_EQ(CUnknownFunctionCalledException(name, 1).GetMessage(),
              "Unknown function called (' Mixed_Case9 ')");
    EXPECT_EQ(CImplicitMultiplicationException(name, 1).GetMessage(),
              "Implicit multiplication not supported (' Mixed_Case9 ')");
    EXPECT_EQ(CIllegalUseOfFonctionNameException(name, 1).GetMessage(),
              "Illegal use of function name (' Mixed_Case9 ')");
    EXPECT_EQ(CConstantAssignationException(name, 1).GetMessage(),
              "Cannot assign a constant (' Mixed_Case9 ')");
    EXPECT_EQ(CUndefinedVariableException(name, 1).GetMessage(), "Undefined variable ' Mixed_Case9 '");
    EXPECT_EQ(CFunctionNotSupportedException(name, 1).GetMessage(),
              "Warning: Function not supported yet (' Mixed_Case9 ')");
    // An empty name is accepted and leaves the two quotes side by side.
    EXPECT_EQ(CUndefinedVariableException("", 1).GetMessage(), "Undefined variable ''");
    EXPECT_EQ(CUnknownFunctionCalledException("product", 1).GetMessage(),
              "Unknown function called ('product')");
}

// The paired classes share their text, so a handler can tell them apart only by number, 2007
// against 6002 and 2008 against 6003, or by class.
TEST(ExceptionMessages, SameTextDifferentNumberAndFamily)
{
    CMathParameterMustBePositiveException mathPositive(1);
    CDomParameterMustBePositiveException domPositive(1);
    EXPECT_EQ(mathPositive.GetMessage(), domPositive.GetMessage());
    EXPECT_NE(mathPositive.GetExceptionNumber(), domPositive.GetExceptionNumber());

    CMathParameterMustBeAnIntegerException mathInteger(1);
    CDomParameterMustBeAnIntegerException domInteger(1);
    EXPECT_EQ(mathInteger.GetMessage(), domInteger.GetMessage());
    EXPECT_NE(mathInteger.GetExceptionNumber(), domInteger.GetExceptionNumber());

    EXPECT_TRUE(CaughtAs<CMathematicException>([] { throw CMathParameterMustBePositiveException(1); }));
    // The domain error is thrown but ends in the catch-all of CaughtAs, so sharing a message does
    // not make it a mathematic error.
    EXPECT_FALSE(CaughtAs<CMathematicException>([] { throw CDomParameterMustBePositiveException(1); }));
}

TEST(ExceptionCopies, AssignmentAcrossLeavesThroughTheRoot)
{
    // The root's assignment copies all three members, whatever the leaves.
    CDivisionByZeroException division(3);
    CUndefinedVariableException undefined("abc", 9);
    // Assigning through a root reference selects the root's assignment, since the two leaves are
    // unrelated to each other. The object stays a CDivisionByZeroException while reporting 5003,
    // so after such an assignment its class and its number no longer agree.
    COrvaneParserException& target = division;
    target = undefined;
    EXPECT_EQ(target.GetExceptionNumber(), COrvaneParserException::ERR_UNDEFINED_VARIABLE);
    EXPECT_EQ(target.GetMessage(), "Undefined variable 'abc'");
    EXPECT_EQ(target.GetErrorPos(), 9);
    // The source is untouched.
    EXPECT_EQ(undefined.GetExceptionNumber(), COrvaneParserException::ERR_UNDEFINED_VARIABLE);
    EXPECT_EQ(undefined.GetErrorPos(), 9);

    // The leaf is sliced into a family object, which is possible because copying is public even
    // though the other family constructors are protected. The assignment then replaces the first
    // error's content, moving the number from 2002 to 2003 and the position from 4 to 5.
    CMathematicException family = CNMustBePositiveException(4);
    family = CPMustBePositiveException(5);
    EXPECT_EQ(family.GetExceptionNumber(), COrvaneParserException::ERR_P_MUST_BE_POSITIVE);
    EXPECT_EQ(family.GetMessage(), "'p' must be positive");
    EXPECT_EQ(family.GetErrorPos(), 5);
}

// The inner handler catches by value and so holds a sliced copy, yet the outer handler for the
// leaf must still match after the rethrow.
TEST(ExceptionCopies, RethrownCopyKeepsItsClass)
{
    try
    {
        try
        {
            throw CTooManyParametersException(9);
        }
        catch (CParameterException)
        {
            throw; // the original object, not the sliced copy
        }
    }
    catch (CTooManyParametersException& e)
    {
        EXPECT_EQ(e.GetErrorPos(), 9);
        // Returning here is the only way to pass. An error of another class is swallowed by the
        // empty catch-all and falls through to the failure below, as would a run in which nothing
        // was thrown.
        return;
    }
    catch (...)
    {
    }
    ADD_FAILURE() << "the rethrown error lost its class";
}

} // namespace

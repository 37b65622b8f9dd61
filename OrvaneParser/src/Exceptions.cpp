// The error hierarchy: every leaf fixes its number and builds its message.
#include <OrvaneParser/OrvaneParserExceptions.h>

// Builds the objects that carry a failure from the throw to its handler. A leaf's constructor
// passes its number and finished message up through its family to the root, which stores them with
// the position; the families and leaves add no state of their own. A handler may therefore catch a
// leaf, a family or the root and read the same three values. Macros generate nearly all the
// definitions, and each must match a declaration in the header, so a new error needs an
// enumerator, a declaration there and a definition here.
COrvaneParserException::COrvaneParserException(ExceptionNumbers number, const std::string& message,
                                               int position)
    : m_ExceptionNumber(number), m_strMessage(message), m_lErrorPos(position)
{
}

// Declaring the copy operations suppresses the implicit moves, so even a temporary is copied,
// message text included.
COrvaneParserException::COrvaneParserException(const COrvaneParserException& other) = default;
// Assigning through a root reference replaces the three stored values but not the object's class:
// a division error assigned from a syntax error would still be caught as a division error.
COrvaneParserException& COrvaneParserException::operator=(const COrvaneParserException& other) = default;
// Virtual, so that an object deleted through a root pointer is destroyed as its leaf.
COrvaneParserException::~COrvaneParserException() = default;

// The getters are not const, so a handler must catch by non-const reference, or by value, to call
// them. Dividing the result by 1000 gives the family: 2005 / 1000 is 2, a mathematic error.
COrvaneParserException::ExceptionNumbers COrvaneParserException::GetExceptionNumber()
{
    return m_ExceptionNumber;
}

// Returns a copy, which stays valid after the handler ends and the exception is destroyed.
std::string COrvaneParserException::GetMessage()
{
    return m_strMessage;
}

// The mathematical functions pass m_lIndex, so for them this is how far reading had got, not where
// the bad argument starts. The value arrives as an int and is only widened here.
long COrvaneParserException::GetErrorPos()
{
    return m_lErrorPos;
}

// Copying is member-wise everywhere; the definitions live here so that they
// are exported with the classes.
#define ORVANEPARSER_DEFINE_COPY(Class)                                                            \
    Class::Class(const Class& other) = default;                                                    \
    Class& Class::operator=(const Class& other) = default;                                         \
    Class::~Class() = default

// The constructor does not compare number with family, so the leaf definitions must pair them
// correctly. The last line has no semicolon because the line that uses the macro supplies it.
#define ORVANEPARSER_DEFINE_FAMILY(Family)                                                         \
    Family::Family(ExceptionNumbers number, const std::string& message, int position)              \
        : COrvaneParserException(number, message, position)                                        \
    {                                                                                              \
    }                                                                                              \
    ORVANEPARSER_DEFINE_COPY(Family)

ORVANEPARSER_DEFINE_FAMILY(CSyntaxException);
ORVANEPARSER_DEFINE_FAMILY(CMathematicException);
ORVANEPARSER_DEFINE_FAMILY(CFunctionException);
ORVANEPARSER_DEFINE_FAMILY(CParameterException);
ORVANEPARSER_DEFINE_FAMILY(CVariableException);
ORVANEPARSER_DEFINE_FAMILY(CDomainException);
ORVANEPARSER_DEFINE_FAMILY(CParserException);

// A leaf with a fixed message.
#define ORVANEPARSER_DEFINE_LEAF(Leaf, Family, Number, Message)                                    \
    Leaf::Leaf(int position) : Family(Number, Message, position)                                   \
    {                                                                                              \
    }                                                                                              \
    ORVANEPARSER_DEFINE_COPY(Leaf)

// A leaf whose message names an identifier between a prefix and a suffix.
#define ORVANEPARSER_DEFINE_NAMED_LEAF(Leaf, Family, Number, Prefix, Suffix)                       \
    Leaf::Leaf(const std::string& name, int position)                                              \
        : Family(Number, std::string(Prefix) + name + Suffix, position)                            \
    {                                                                                              \
    }                                                                                              \
    ORVANEPARSER_DEFINE_COPY(Leaf)

// Written out because its argument is a single char, which neither leaf macro takes. The
// std::string around the prefix is needed: adding a char to a bare literal would move a pointer
// instead of appending. '$' gives "Unexpected character '$'"; a byte such as 0xB0 goes in
// unconverted, so the message has the encoding of the expression.
CUnexpectedCharacterException::CUnexpectedCharacterException(char character, int position)
    : CSyntaxException(ERR_UNEXPECTED_CHARACTER, std::string("Unexpected character '") + character + "'",
                       position)
{
}
ORVANEPARSER_DEFINE_COPY(CUnexpectedCharacterException);

ORVANEPARSER_DEFINE_LEAF(CPeriodUnexpectedException, CSyntaxException, ERR_PERIOD_UNEXPECTED,
                         "Period character unexpected ('.')");
ORVANEPARSER_DEFINE_LEAF(CClosingParenthesisExpectedException, CSyntaxException,
                         ERR_CLOSING_PARENTHESIS_EXPECTED, "')' expected");
ORVANEPARSER_DEFINE_LEAF(CMathematicExpressionExpectedException, CSyntaxException,
                         ERR_MATHEMATIC_EXPRESSION_EXPECTED, "Mathematic expression expected");

// logn raises this for a base of exactly 0, but tests x first: logn(-1, 0) reports a parameter
// that must be positive instead.
ORVANEPARSER_DEFINE_LEAF(CDivisionByZeroException, CMathematicException, ERR_DIVISION_BY_ZERO, "Division by 0");
// Zero passes, since the test is n < 0. It comes before the test of p, so nCp(-1, -2) reports n.
ORVANEPARSER_DEFINE_LEAF(CNMustBePositiveException, CMathematicException, ERR_N_MUST_BE_POSITIVE,
                         "'n' must be positive");
ORVANEPARSER_DEFINE_LEAF(CPMustBePositiveException, CMathematicException, ERR_P_MUST_BE_POSITIVE,
                         "'p' must be positive");
// Raised for p > n only. Equal values are accepted: nCp(5, 5) is 1.
ORVANEPARSER_DEFINE_LEAF(CPMustBeSmallerThanNException, CMathematicException, ERR_P_MUST_BE_SMALLER_THAN_N,
                         "'p' must be smaller than 'n'");
ORVANEPARSER_DEFINE_LEAF(CFactorialDefForPositiveIntsException, CMathematicException,
                         ERR_FACTORIAL_DEF_FOR_POSITIVE_INTS, "A factorial is defined for positive integers");
// Raised outside [-1, 1] by Acos, Asin and also Atan; both ends are accepted.
ORVANEPARSER_DEFINE_LEAF(CParameterOutOfRangeException, CMathematicException, ERR_PARAMETER_OUT_OF_RANGE,
                         "Parameter out of range");
// Zero is accepted by ln, log and sqrt, but not as the n of sqrtn. The text equals that of the
// 6002 leaf, so only the number or the class tells them apart.
ORVANEPARSER_DEFINE_LEAF(CMathParameterMustBePositiveException, CMathematicException,
                         ERR_MATH_PARAMETER_MUST_BE_POSITIVE, "Parameter must be positive");
// Sign tests come first: sqrtn(8, 2.5) raises this, while sqrtn(8, -2.5) raises the
// positive-parameter error.
ORVANEPARSER_DEFINE_LEAF(CMathParameterMustBeAnIntegerException, CMathematicException,
                         ERR_MATH_PARAMETER_MUST_BE_AN_INTEGER, "Parameter must be an integer");

// The name survives only inside the text, as in "Unknown function called ('foo')"; no getter
// returns it separately.
ORVANEPARSER_DEFINE_NAMED_LEAF(CUnknownFunctionCalledException, CFunctionException, ERR_UNKNOWN_FUNCTION_CALLED,
                               "Unknown function called ('", "')");
ORVANEPARSER_DEFINE_NAMED_LEAF(CImplicitMultiplicationException, CFunctionException, ERR_IMPLICIT_MULTIPLICATION,
                               "Implicit multiplication not supported ('", "')");
ORVANEPARSER_DEFINE_NAMED_LEAF(CIllegalUseOfFonctionNameException, CFunctionException,
                               ERR_ILLEGAL_USE_OF_FUNCTION_NAME, "Illegal use of function name ('", "')");

ORVANEPARSER_DEFINE_LEAF(CTooFewParametersException, CParameterException, ERR_TOO_FEW_PARAMETERS,
                         "Too few parameters. ',' expected");
ORVANEPARSER_DEFINE_LEAF(CTooManyParametersException, CParameterException, ERR_TOO_MANY_PARAMETERS,
                         "Too many parameters. ')' expected");

ORVANEPARSER_DEFINE_NAMED_LEAF(CConstantAssignationException, CVariableException, ERR_CONSTANT_ASSIGNATION,
                               "Cannot assign a constant ('", "')");
ORVANEPARSER_DEFINE_LEAF(CLiteralAssignationException, CVariableException, ERR_LITERAL_ASSIGNATION,
                         "Cannot assign a literal");
// The suffix is a lone quote because this prefix opens no parenthesis: "Undefined variable 'x'".
ORVANEPARSER_DEFINE_NAMED_LEAF(CUndefinedVariableException, CVariableException, ERR_UNDEFINED_VARIABLE,
                               "Undefined variable '", "'");

ORVANEPARSER_DEFINE_LEAF(CAnswerRequestedNotFoundException, CDomainException, ERR_ANSWER_REQUESTED_NOT_FOUND,
                         "The answer requested was not found");
ORVANEPARSER_DEFINE_LEAF(CDomParameterMustBePositiveException, CDomainException,
                         ERR_DOM_PARAMETER_MUST_BE_POSITIVE, "Parameter must be positive");
ORVANEPARSER_DEFINE_LEAF(CDomParameterMustBeAnIntegerException, CDomainException,
                         ERR_DOM_PARAMETER_MUST_BE_AN_INTEGER, "Parameter must be an integer");
ORVANEPARSER_DEFINE_LEAF(CDomParametersMustBePositiveException, CDomainException,
                         ERR_DOM_PARAMETERS_MUST_BE_POSITIVE, "Parameters must be positive");
ORVANEPARSER_DEFINE_LEAF(CDomParametersMustBeIntegersException, CDomainException,
                         ERR_DOM_PARAMETERS_MUST_BE_INTEGERS, "Parameters must be integers");

// Despite the word "Warning" this is thrown, so the call yields no value. sum and product raise it
// without looking at their arguments.
ORVANEPARSER_DEFINE_NAMED_LEAF(CFunctionNotSupportedException, CParserException, ERR_FUNCTION_NOT_SUPPORTED,
                               "Warning: Function not supported yet ('", "')");
ORVANEPARSER_DEFINE_LEAF(CExpressionTooDeepException, CParserException, ERR_EXPRESSION_TOO_DEEP,
                         "Expression too deeply nested");
ORVANEPARSER_DEFINE_LEAF(CUnknownException, CParserException, ERR_UNKNOWN, "Unknown exception");

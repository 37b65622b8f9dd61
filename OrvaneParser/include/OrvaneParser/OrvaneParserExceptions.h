// Error hierarchy of the Orvane expression engine.
//
// Every failure of an evaluation is thrown as one leaf class below. Leaves are
// grouped in seven families; the thousands digit of the error number names the
// family. The classes do not derive from std::exception on purpose: a handler
// for the standard exception class does not catch them.
#ifndef ORVANEPARSER_ORVANEPARSEREXCEPTIONS_H
#define ORVANEPARSER_ORVANEPARSEREXCEPTIONS_H

// Symbol visibility: the library is built with hidden visibility; only what
// carries ORVANEPARSER_API is exported. The library's build defines
// ORVANEPARSER_BUILDING; a static build defines ORVANEPARSER_STATIC.
#ifndef ORVANEPARSER_API
#if defined(ORVANEPARSER_STATIC)
#define ORVANEPARSER_API
#elif defined(_WIN32)
#if defined(ORVANEPARSER_BUILDING)
#define ORVANEPARSER_API __declspec(dllexport)
#else
#define ORVANEPARSER_API __declspec(dllimport)
#endif
#else
#define ORVANEPARSER_API __attribute__((visibility("default")))
#endif
#endif

#include <string>

// Root of the hierarchy: number, message and position, fixed at construction.
class ORVANEPARSER_API COrvaneParserException
{
public:
    // The error numbers; the thousands digit names the family.
    enum ExceptionNumbers
    {
        ERR_UNEXPECTED_CHARACTER = 1001,
        ERR_PERIOD_UNEXPECTED = 1002,
        ERR_CLOSING_PARENTHESIS_EXPECTED = 1003,
        ERR_MATHEMATIC_EXPRESSION_EXPECTED = 1004,

        ERR_DIVISION_BY_ZERO = 2001,
        ERR_N_MUST_BE_POSITIVE = 2002,
        ERR_P_MUST_BE_POSITIVE = 2003,
        ERR_P_MUST_BE_SMALLER_THAN_N = 2004,
        ERR_FACTORIAL_DEF_FOR_POSITIVE_INTS = 2005,
        ERR_PARAMETER_OUT_OF_RANGE = 2006,
        ERR_MATH_PARAMETER_MUST_BE_POSITIVE = 2007,
        ERR_MATH_PARAMETER_MUST_BE_AN_INTEGER = 2008,

        ERR_UNKNOWN_FUNCTION_CALLED = 3001,
        ERR_IMPLICIT_MULTIPLICATION = 3002,
        ERR_ILLEGAL_USE_OF_FUNCTION_NAME = 3003,

        ERR_TOO_FEW_PARAMETERS = 4001,
        ERR_TOO_MANY_PARAMETERS = 4002,

        ERR_CONSTANT_ASSIGNATION = 5001,
        ERR_LITERAL_ASSIGNATION = 5002,
        ERR_UNDEFINED_VARIABLE = 5003,

        ERR_ANSWER_REQUESTED_NOT_FOUND = 6001,
        ERR_DOM_PARAMETER_MUST_BE_POSITIVE = 6002,
        ERR_DOM_PARAMETER_MUST_BE_AN_INTEGER = 6003,
        ERR_DOM_PARAMETERS_MUST_BE_POSITIVE = 6004,
        ERR_DOM_PARAMETERS_MUST_BE_INTEGERS = 6005,

        ERR_FUNCTION_NOT_SUPPORTED = 9001,
        ERR_EXPRESSION_TOO_DEEP = 9002,
        ERR_UNKNOWN = 9009
    };

    COrvaneParserException(const COrvaneParserException& other);
    COrvaneParserException& operator=(const COrvaneParserException& other);
    virtual ~COrvaneParserException();

    ExceptionNumbers GetExceptionNumber();
    std::string GetMessage();
    long GetErrorPos();

protected:
    COrvaneParserException(ExceptionNumbers number, const std::string& message, int position);

private:
    ExceptionNumbers m_ExceptionNumber;
    std::string m_strMessage;
    long m_lErrorPos;
};

// The seven families. Their constructors are protected: only leaves are thrown.
#define ORVANEPARSER_DECLARE_FAMILY(Family)                                                        \
    class ORVANEPARSER_API Family : public COrvaneParserException                                  \
    {                                                                                              \
    public:                                                                                        \
        Family(const Family& other);                                                               \
        Family& operator=(const Family& other);                                                    \
        ~Family() override;                                                                        \
                                                                                                   \
    protected:                                                                                     \
        Family(ExceptionNumbers number, const std::string& message, int position);                 \
    }

ORVANEPARSER_DECLARE_FAMILY(CSyntaxException);
ORVANEPARSER_DECLARE_FAMILY(CMathematicException);
ORVANEPARSER_DECLARE_FAMILY(CFunctionException);
ORVANEPARSER_DECLARE_FAMILY(CParameterException);
ORVANEPARSER_DECLARE_FAMILY(CVariableException);
ORVANEPARSER_DECLARE_FAMILY(CDomainException);
ORVANEPARSER_DECLARE_FAMILY(CParserException);

#undef ORVANEPARSER_DECLARE_FAMILY

// A leaf: one public constructor taking the arguments of its message and the
// position; number and message are the leaf's own. The constructor is explicit,
// so that no number or text turns into an error by conversion.
#define ORVANEPARSER_DECLARE_LEAF(Leaf, Family, ...)                                               \
    class ORVANEPARSER_API Leaf : public Family                                                    \
    {                                                                                              \
    public:                                                                                        \
        explicit Leaf(__VA_ARGS__);                                                                \
        Leaf(const Leaf& other);                                                                   \
        Leaf& operator=(const Leaf& other);                                                        \
        ~Leaf() override;                                                                          \
    }

// Syntax: 1xxx
ORVANEPARSER_DECLARE_LEAF(CUnexpectedCharacterException, CSyntaxException, char character, int position);
ORVANEPARSER_DECLARE_LEAF(CPeriodUnexpectedException, CSyntaxException, int position);
ORVANEPARSER_DECLARE_LEAF(CClosingParenthesisExpectedException, CSyntaxException, int position);
ORVANEPARSER_DECLARE_LEAF(CMathematicExpressionExpectedException, CSyntaxException, int position);

// Mathematic: 2xxx
ORVANEPARSER_DECLARE_LEAF(CDivisionByZeroException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CNMustBePositiveException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CPMustBePositiveException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CPMustBeSmallerThanNException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CFactorialDefForPositiveIntsException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CParameterOutOfRangeException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CMathParameterMustBePositiveException, CMathematicException, int position);
ORVANEPARSER_DECLARE_LEAF(CMathParameterMustBeAnIntegerException, CMathematicException, int position);

// Function: 3xxx
ORVANEPARSER_DECLARE_LEAF(CUnknownFunctionCalledException, CFunctionException, const std::string& name,
                          int position);
ORVANEPARSER_DECLARE_LEAF(CImplicitMultiplicationException, CFunctionException, const std::string& name,
                          int position);
ORVANEPARSER_DECLARE_LEAF(CIllegalUseOfFonctionNameException, CFunctionException, const std::string& name,
                          int position);

// Parameter: 4xxx
ORVANEPARSER_DECLARE_LEAF(CTooFewParametersException, CParameterException, int position);
ORVANEPARSER_DECLARE_LEAF(CTooManyParametersException, CParameterException, int position);

// Variable: 5xxx
ORVANEPARSER_DECLARE_LEAF(CConstantAssignationException, CVariableException, const std::string& name,
                          int position);
ORVANEPARSER_DECLARE_LEAF(CLiteralAssignationException, CVariableException, int position);
ORVANEPARSER_DECLARE_LEAF(CUndefinedVariableException, CVariableException, const std::string& name,
                          int position);

// Domain: 6xxx
ORVANEPARSER_DECLARE_LEAF(CAnswerRequestedNotFoundException, CDomainException, int position);
ORVANEPARSER_DECLARE_LEAF(CDomParameterMustBePositiveException, CDomainException, int position);
ORVANEPARSER_DECLARE_LEAF(CDomParameterMustBeAnIntegerException, CDomainException, int position);
ORVANEPARSER_DECLARE_LEAF(CDomParametersMustBePositiveException, CDomainException, int position);
ORVANEPARSER_DECLARE_LEAF(CDomParametersMustBeIntegersException, CDomainException, int position);

// Parser: 9xxx
ORVANEPARSER_DECLARE_LEAF(CFunctionNotSupportedException, CParserException, const std::string& name,
                          int position);
ORVANEPARSER_DECLARE_LEAF(CExpressionTooDeepException, CParserException, int position);
ORVANEPARSER_DECLARE_LEAF(CUnknownException, CParserException, int position);

#undef ORVANEPARSER_DECLARE_LEAF

#endif // ORVANEPARSER_ORVANEPARSEREXCEPTIONS_H

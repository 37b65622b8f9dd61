// The Orvane expression engine.
//
// A COrvaneParser is a complete calculator engine: constants, variables, the
// history of answers, the list of built-in function names and the last
// warning. Evaluate takes an expression as 8-bit text (Windows-1252, degree
// sign 0xB0) and returns its value as a double, or throws one of the classes
// of OrvaneParserExceptions.h.
#ifndef ORVANEPARSER_ORVANEPARSER_H
#define ORVANEPARSER_ORVANEPARSER_H

#include <OrvaneParser/OrvaneParserExceptions.h>

#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The members that only the library itself calls are not exported, although
// the class is (its type information and virtual table must be, so that a
// program can catch, derive and compare types across the library boundary).
#if defined(__GNUC__) && !defined(_WIN32) && !defined(ORVANEPARSER_STATIC)
#define ORVANEPARSER_LOCAL __attribute__((visibility("hidden")))
#else
#define ORVANEPARSER_LOCAL
#endif

// Token kinds. An operator's value is its character's code as a signed byte.
enum TokenValue
{
    TOKEN_NUMBER = 0,
    TOKEN_NAME = 1,
    TOKEN_END = 2,
    TOKEN_FACTORIAL = '!',
    TOKEN_MODULO = '%',
    TOKEN_LEFT_PARENTHESIS = '(',
    TOKEN_RIGHT_PARENTHESIS = ')',
    TOKEN_MULTIPLY = '*',
    TOKEN_PLUS = '+',
    TOKEN_COMMA = ',',
    TOKEN_MINUS = '-',
    TOKEN_DIVIDE = '/',
    TOKEN_ASSIGN = '=',
    TOKEN_POWER = '^',
    TOKEN_DEGREE = -80 // byte 0xB0 read as a signed char
};

// The record of one successful evaluation: the text exactly as passed to
// Evaluate, and its value.
class ORVANEPARSER_API AnswerItem
{
public:
    AnswerItem();
    AnswerItem(const AnswerItem& other);
    AnswerItem& operator=(const AnswerItem& other);
    ~AnswerItem();

    std::string strExpression;
    double dValue;
};

class COrvaneParser;

// An expression read once by COrvaneParser::Compile, to be evaluated many
// times. Each Evaluate gives what the parser's Evaluate of the same text would
// give at that moment: the same value to the bit, or the same error (number,
// message, position), with the same assignments made (also those made before
// an error); it reads the variables and answers as they are at that call.
// Unlike the parser's Evaluate it records no answer in the history, and it
// leaves the parser's own warning and ignored input as they were: the
// expression reports its own.
//
// An expression belongs to the parser that compiled it and must not outlive
// it; it is used on that parser's thread, under the parser's rules (one
// thread at a time for a parser and all its expressions). A copy is bound to
// the same parser. An empty expression (made by the default constructor, or
// left by a move) throws CUnknownException at position 0 from Evaluate, and
// has an empty text.
class ORVANEPARSER_API COrvaneExpression
{
public:
    COrvaneExpression() noexcept;
    COrvaneExpression(const COrvaneExpression& other);
    COrvaneExpression(COrvaneExpression&& other) noexcept; // other becomes empty
    COrvaneExpression& operator=(const COrvaneExpression& other);
    COrvaneExpression& operator=(COrvaneExpression&& other) noexcept; // other becomes empty
    ~COrvaneExpression();

    // The value, or the engine's error, of the text in its parser now.
    // Inline, so that a caller's loop goes straight to the expression's code
    // (the state's first member is its entry).
    double Evaluate()
    {
        if (m_pCompiled == nullptr)
            ThrowEmpty();
        return (*reinterpret_cast<double (**)(SCompiled*)>(m_pCompiled))(m_pCompiled);
    }
    // The warning of the last Evaluate of this expression (as the parser's
    // HasWarning and GetWarningMsg); false and empty before the first.
    bool HasWarning() const;
    std::string GetWarningMsg() const;
    // The input that the last successful Evaluate did not use, as the
    // parser's GetIgnoredInput reports it. After an Evaluate that threw, what
    // it reports means nothing.
    bool GetIgnoredInput(long& lPos, long& lLength) const;
    // The text it was compiled from.
    const std::string& GetExpression() const;
    bool IsEmpty() const noexcept;

private:
    friend class COrvaneParser;
    struct SCompiled;
    ORVANEPARSER_LOCAL explicit COrvaneExpression(SCompiled* pCompiled) noexcept;
    // The error of an empty expression, out of line for the inline Evaluate.
    [[noreturn]] static void ThrowEmpty();

    SCompiled* m_pCompiled;
};

class ORVANEPARSER_API COrvaneParser
{
public:
    COrvaneParser();
    COrvaneParser(const COrvaneParser& other);
    COrvaneParser& operator=(const COrvaneParser&) = delete;
    virtual ~COrvaneParser();

    double Evaluate(const std::string& expression);
    void ResetParserMembers(const std::string& expression);

    const std::deque<AnswerItem>& GetAnswersHistory();
    const std::map<std::string, double>& GetVariables();
    const std::list<std::string>& GetFunctions();
    void ResetAnswersHistory();
    void ResetVariables();
    void ResetFunctions();

    bool HasWarning();
    std::string GetWarningMsg();
    std::string GetVersion();

    // The first input that the last successful Evaluate did not use: a number
    // passed over after a complete operand (the first one, at any depth), or
    // else the rest of the text from the token at which the outermost sum
    // stopped (after a ';' or NUL, from the character that follows it).
    // Returns false, with both set to 0, when the whole text was used. After
    // an Evaluate that threw, what it reports means nothing.
    bool GetIgnoredInput(long& lPos, long& lLength) const;

    // Evaluates the expression as Evaluate does (the same value, or the same
    // error at the same position) but changes nothing that a caller can see:
    // the answers history, the variables, the warning and the ignored input
    // of the last Evaluate stay as they were, also when the expression
    // assigns or fails half way. This evaluation's warning (empty for none)
    // and ignored input (GetIgnoredInput's meaning) are returned instead.
    // When pReading is given, it receives the reading: the expression as the
    // engine grouped it, in the same 8-bit text. Numbers (grouped or with an
    // exponent too), names and the degree sign are as written, calls as
    // "name(a, b)", infix operators in ASCII (0xD7 as *, 0xF7 as /) between
    // blanks, signs and postfix operators against their operand;
    // an operand that is an infix operation, an assignment or a signed
    // operand is in parentheses (a sign's operand too unless it is a number,
    // a name or a call), except the left operand of + or - that is a + or -
    // operation and of * or / that is a * or / operation. Input that the
    // evaluation passed over is left out. Evaluated instead of the
    // expression, the reading gives the same value, variables and warning,
    // within the nesting limit: a long chain of ^ or % reads as nested
    // parentheses, and an assignment that is an operand gains a pair. On an
    // error the reading is empty.
    double EvaluateWithoutEffects(const std::string& expression, std::string& strWarningMsg,
                                  long& lIgnoredPos, long& lIgnoredLength, std::string* pReading = nullptr);

    // Drops the oldest answers beyond the newest nAnswers; Ans(n) beyond
    // them then fails as for an answer that never existed.
    void KeepNewestAnswers(std::size_t nAnswers);

    // Reads the expression once for many evaluations (COrvaneExpression).
    // Throws nothing that Evaluate would report: a text that Evaluate would
    // reject gives an expression that raises that error, at that position,
    // when it is evaluated (after what Evaluate would have done before it).
    // Only a failure to allocate is raised here (CUnknownException).
    COrvaneExpression Compile(const std::string& expression);

    // The value of the variable of that name, created with 0 when it does not
    // exist, for a program to set inputs without text: double& a =
    // parser.Variable("a"); a = 1.1; The reference stays valid until the
    // variable is erased (ResetVariables) or the parser ends, as a std::map
    // reference does. Refused with an engine error, creating nothing: a text
    // that is not one name as expressions spell names (empty:
    // CMathematicExpressionExpectedException at 0; otherwise
    // CUnexpectedCharacterException with the first byte that cannot be part
    // of the name, at the position after it), a constant (pi, e:
    // CConstantAssignationException at 0, as an assignment gives) and a
    // function's name (CIllegalUseOfFonctionNameException at 0).
    double& Variable(const std::string& name);

    // Evaluate, also writing the reading of the expression (as
    // EvaluateWithoutEffects gives it) in the same pass: the answer is
    // recorded, the warning and the ignored input kept, as by Evaluate. On an
    // error strReading is empty.
    double Evaluate(const std::string& expression, std::string& strReading);

private:
    friend class COrvaneExpression;

    // One operand of a chain of right-grouping operators, kept until the
    // chain is folded from its right end.
    struct SChainLink
    {
        double dValue;
        TokenValue op;
    };

    // How the grammar's rules combine their operands: SEvaluation keeps the
    // values only, SReading also writes the reading, SCompiling makes the
    // program of a compiled expression. Defined in the sources.
    struct SEvaluation;
    struct SReading;
    struct SCompiling;

    // Evaluation
    template <class Mode> ORVANEPARSER_LOCAL double EvaluateText(const std::string& expression, Mode mode);
    ORVANEPARSER_LOCAL double ReadText(const std::string& expression, std::string& strReading);
    ORVANEPARSER_LOCAL void RecordAnswer(double dValue);

    // Tokenizer
    ORVANEPARSER_LOCAL TokenValue GetToken();
    ORVANEPARSER_LOCAL bool StepIndexForward();
    ORVANEPARSER_LOCAL void ScanNumber(long lStart);
    ORVANEPARSER_LOCAL void ScanLongNumber(long lStart);
    ORVANEPARSER_LOCAL void ScanName(long lStart);

    // Grammar
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand Level_1(Mode mode);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand Level_2(Mode mode);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand Level_3(Mode mode);
    template <class Mode>
    ORVANEPARSER_LOCAL typename Mode::Operand Level_4(Mode mode, typename Mode::Chain& chain);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand Level_5(Mode mode);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand Primary(Mode mode);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand PrimaryOperand(Mode mode);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand Parenthesized(Mode mode);
    ORVANEPARSER_LOCAL void EnterNesting();
    ORVANEPARSER_LOCAL void NoteUnusedTail();
    ORVANEPARSER_LOCAL double pow(double x, double y);
    ORVANEPARSER_LOCAL double ffactor(double x);

    // Names, assignment and calls
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand NameOperand(Mode mode);
    template <class Mode>
    ORVANEPARSER_LOCAL typename Mode::Operand Assignment(Mode mode, std::string_view name);
    template <class Mode> ORVANEPARSER_LOCAL typename Mode::Operand FunctionCall(Mode mode, int iFunction);
    ORVANEPARSER_LOCAL double CallFunction(int iFunction, const double* p);

    // State
    ORVANEPARSER_LOCAL AnswerItem Ans(double n);
    ORVANEPARSER_LOCAL const AnswerItem& AnswerAt(double n);

    // Mathematical functions
    ORVANEPARSER_LOCAL double nCp(double n, double p);
    ORVANEPARSER_LOCAL double nAp(double n, double p);
    ORVANEPARSER_LOCAL void CheckCombinationArguments(double n, double p);
    ORVANEPARSER_LOCAL double abs(double x);
    ORVANEPARSER_LOCAL double cos(double x);
    ORVANEPARSER_LOCAL double sin(double x);
    ORVANEPARSER_LOCAL double tan(double x);
    ORVANEPARSER_LOCAL double cosh(double x);
    ORVANEPARSER_LOCAL double sinh(double x);
    ORVANEPARSER_LOCAL double tanh(double x);
    ORVANEPARSER_LOCAL double Acos(double x);
    ORVANEPARSER_LOCAL double Asin(double x);
    ORVANEPARSER_LOCAL double Atan(double x);
    ORVANEPARSER_LOCAL void CheckUnitRange(double x);
    ORVANEPARSER_LOCAL double deg(double x);
    ORVANEPARSER_LOCAL double rad(double x);
    ORVANEPARSER_LOCAL double exp(double x);
    ORVANEPARSER_LOCAL double ln(double x);
    ORVANEPARSER_LOCAL double log(double x);
    ORVANEPARSER_LOCAL double logn(double x, double n);
    ORVANEPARSER_LOCAL double sqrt(double x);
    ORVANEPARSER_LOCAL double sqrtn(double x, double n);
    ORVANEPARSER_LOCAL double sum(std::string expression, std::string variable, double low, double high);
    ORVANEPARSER_LOCAL double product(std::string expression, std::string variable, double low, double high);

    double m_dPi;
    double m_dE;
    TokenValue m_CurrTok;
    std::string m_strExpression;
    std::string m_strName;
    std::string m_strWarningMsg;
    double m_dNumberValue;
    bool m_bWarning;
    bool m_bEndOfExpression;
    long m_lIndex;
    std::list<std::string> m_lstFunctions;
    std::map<std::string, double> m_mapVariables;
    std::deque<AnswerItem> m_dqAnswersHistory;
    std::string m_strVersion;

    // Evaluation aids beyond the transient state above: open nesting levels,
    // and the pending operands of right-grouping chains (reused between
    // evaluations so that a chain of any length needs no recursion).
    long m_lDepth;
    std::vector<SChainLink> m_vecChain;

    // Where the current token starts, and the input passed over so far.
    long m_lTokenStart;
    long m_lIgnoredPos;
    long m_lIgnoredLength;

    // Counts the changes of the set of variables (one created or erased
    // anywhere), so that a compiled expression knows when the places it
    // keeps of its variables must be looked up again.
    unsigned long long m_ullVariablesGeneration;
};

#undef ORVANEPARSER_LOCAL

#endif // ORVANEPARSER_ORVANEPARSER_H

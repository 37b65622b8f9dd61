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

#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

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
    // Returns false, with both set to 0, when the whole text was used.
    bool GetIgnoredInput(long& lPos, long& lLength) const;

private:
    friend class COrvaneParserTestAccess; // defined only by the engine's own tests

    // One operand of a chain of right-grouping operators, kept until the
    // chain is folded from its right end.
    struct SChainLink
    {
        double dValue;
        TokenValue op;
    };

    // Tokenizer
    TokenValue GetToken();
    bool StepIndexForward();
    void ScanNumber(long lStart);
    void ScanName(long lStart);

    // Grammar
    double Level_1();
    double Level_2();
    double Level_3();
    double Level_4();
    double Level_5();
    double Primary();
    double PrimaryOperand();
    double Parenthesized();
    void EnterNesting();
    void NoteUnusedTail();
    double pow(double x, double y);
    double ffactor(double x);

    // Names, assignment and calls
    double NameOperand();
    double Assignment(const std::string& name);
    double FunctionCall(const std::string& name, int iFunction);
    void ParseParameters(int iCount, double* pdParameters);
    double CallFunction(int iFunction, const double* p);

    // State
    AnswerItem Ans(double n);
    const AnswerItem& AnswerAt(double n);

    // Mathematical functions
    double nCp(double n, double p);
    double nAp(double n, double p);
    void CheckCombinationArguments(double n, double p);
    double abs(double x);
    double cos(double x);
    double sin(double x);
    double tan(double x);
    double cosh(double x);
    double sinh(double x);
    double tanh(double x);
    double Acos(double x);
    double Asin(double x);
    double Atan(double x);
    void CheckUnitRange(double x);
    double deg(double x);
    double rad(double x);
    double exp(double x);
    double ln(double x);
    double log(double x);
    double logn(double x, double n);
    double sqrt(double x);
    double sqrtn(double x, double n);
    double sum(std::string expression, std::string variable, double low, double high);
    double product(std::string expression, std::string variable, double low, double high);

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
};

#endif // ORVANEPARSER_ORVANEPARSER_H

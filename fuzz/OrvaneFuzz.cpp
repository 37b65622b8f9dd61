// libFuzzer target for the expression engine.
//
// The input is split into lines, evaluated one after another on one engine,
// so that variables and the history carry over as they do in the calculator
// window. A line that is one of the commands below works on the engine
// instead ('#' cannot start a token of the language, so no expression is
// lost):
//   #reset      a new engine replaces the current one
//   #copy       go on with a copy of the engine; the original is destroyed
//   #history    ResetAnswersHistory
//   #variables  ResetVariables
//   #functions  ResetFunctions
//   #members    ResetParserMembers with the rest of the line
//   #keep N     KeepNewestAnswers(N)
//
// Every error must be one of the engine's own classes, with a known number,
// its own message and a position inside the line; the engine's state must
// stay consistent. Before each Evaluate the line is also evaluated without
// effects: that must leave everything a caller sees as it was and report
// what the Evaluate then reports. Lines of up to kOracleLength bytes are also evaluated by a
// plain reference evaluator (ReferenceEngine.h), and both must agree on the
// value or the error, on the input a successful evaluation ignored and on the
// state left behind. Each line is also compiled, and the compiled expression
// evaluated with inputs changed between evaluations, each time as Evaluate of
// the line on a copy of the engine. Anything else aborts, and
// libFuzzer reports the input.
#include "ReferenceEngine.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace
{

// Longer lines are left to the engine alone: the reference recurses once per
// operator and has no nesting bound.
const std::size_t kOracleLength = 512;

const double kPi = 3.141592653589793;
const double kE = 2.718281828459045;
const char* const kWarning = "Warning: 0^0 replaced by 1";

[[noreturn]] void Fail(const std::string& line, const char* pszWhat, const std::string& detail = {})
{
    std::fprintf(stderr, "FINDING: %s %s\nline (%zu bytes): ", pszWhat, detail.c_str(), line.size());
    for (unsigned char c : line)
    {
        if (c >= 0x20 && c < 0x7F)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fputc('\n', stderr);
    std::abort();
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Equal to the last bit; any two not-a-numbers count as equal.
bool SameValue(double a, double b)
{
    return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

std::string Describe(double d)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "%.17g", d);
    return sz;
}

bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsOtherByte(unsigned char c)
{
    if (IsNameChar(c) || c == '.' || c == ';' || c == 0 || c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xB0)
        return false;
    return std::strchr("!%()*+,-/=^", c) == nullptr;
}

// The fixed message of a number, or nullptr for the numbers whose message
// carries a character or a name.
const char* FixedMessage(int iNumber)
{
    switch (iNumber)
    {
    case 1002:
        return "Period character unexpected ('.')";
    case 1003:
        return "')' expected";
    case 1004:
        return "Mathematic expression expected";
    case 2001:
        return "Division by 0";
    case 2002:
        return "'n' must be positive";
    case 2003:
        return "'p' must be positive";
    case 2004:
        return "'p' must be smaller than 'n'";
    case 2005:
        return "A factorial is defined for positive integers";
    case 2006:
        return "Parameter out of range";
    case 2007:
        return "Parameter must be positive";
    case 2008:
        return "Parameter must be an integer";
    case 4001:
        return "Too few parameters. ',' expected";
    case 4002:
        return "Too many parameters. ')' expected";
    case 5002:
        return "Cannot assign a literal";
    case 6001:
        return "The answer requested was not found";
    case 6002:
        return "Parameter must be positive";
    case 6003:
        return "Parameter must be an integer";
    case 9002:
        return "Expression too deeply nested";
    default:
        return nullptr;
    }
}

// The prefix of a message that names an identifier, or nullptr.
const char* NamePrefix(int iNumber)
{
    switch (iNumber)
    {
    case 3001:
        return "Unknown function called ('";
    case 3002:
        return "Implicit multiplication not supported ('";
    case 3003:
        return "Illegal use of function name ('";
    case 5001:
        return "Cannot assign a constant ('";
    case 5003:
        return "Undefined variable '";
    case 9001:
        return "Warning: Function not supported yet ('";
    default:
        return nullptr;
    }
}

void CheckError(const std::string& line, COrvaneParserException& e)
{
    const int iNumber = static_cast<int>(e.GetExceptionNumber());
    const long lPos = e.GetErrorPos();
    const std::string strMessage = e.GetMessage();
    const std::string strDetail =
        "error " + std::to_string(iNumber) + " at " + std::to_string(lPos) + ": " + strMessage;

    const int iFamily = iNumber / 1000;
    if (iFamily < 1 || iFamily > 9 || iFamily == 7 || iFamily == 8)
        Fail(line, "error number outside the families", strDetail);
    if (lPos < 0 || static_cast<unsigned long>(lPos) > line.size())
        Fail(line, "error position outside the line", strDetail);

    // Family by family, the class must match the number.
    bool bFamilyOk = false;
    switch (iFamily)
    {
    case 1:
        bFamilyOk = dynamic_cast<CSyntaxException*>(&e) != nullptr;
        break;
    case 2:
        bFamilyOk = dynamic_cast<CMathematicException*>(&e) != nullptr;
        break;
    case 3:
        bFamilyOk = dynamic_cast<CFunctionException*>(&e) != nullptr;
        break;
    case 4:
        bFamilyOk = dynamic_cast<CParameterException*>(&e) != nullptr;
        break;
    case 5:
        bFamilyOk = dynamic_cast<CVariableException*>(&e) != nullptr;
        break;
    case 6:
        bFamilyOk = dynamic_cast<CDomainException*>(&e) != nullptr;
        break;
    case 9:
        bFamilyOk = dynamic_cast<CParserException*>(&e) != nullptr;
        break;
    }
    if (!bFamilyOk)
        Fail(line, "error of the wrong family", strDetail);

    if (const char* pszFixed = FixedMessage(iNumber))
    {
        if (strMessage != pszFixed)
            Fail(line, "wrong message", strDetail);
        if (iNumber == 1002 && (static_cast<unsigned long>(lPos) >= line.size() || line[lPos] != '.'))
            Fail(line, "1002 not at a period", strDetail);
        if (iNumber == 9002 && (lPos == 0 || (line[lPos - 1] != '(' && line[lPos - 1] != '=')))
            Fail(line, "9002 not just past '(' or '='", strDetail);
        return;
    }
    if (iNumber == 1001)
    {
        if (lPos == 0)
            Fail(line, "1001 at position 0", strDetail);
        const unsigned char c = static_cast<unsigned char>(line[lPos - 1]);
        if (!IsOtherByte(c))
            Fail(line, "1001 for a byte of the language", strDetail);
        if (strMessage != std::string("Unexpected character '") + static_cast<char>(c) + "'")
            Fail(line, "wrong message", strDetail);
        return;
    }
    if (const char* pszPrefix = NamePrefix(iNumber))
    {
        const std::string_view prefix(pszPrefix);
        const std::string_view suffix(iNumber == 5003 ? "'" : "')");
        const std::string_view message(strMessage);
        if (message.size() <= prefix.size() + suffix.size() || !message.starts_with(prefix) ||
            !message.ends_with(suffix))
            Fail(line, "wrong message", strDetail);
        const std::string_view name =
            message.substr(prefix.size(), message.size() - prefix.size() - suffix.size());
        if (iNumber == 9001)
        {
            if (name != "sum" && name != "product")
                Fail(line, "9001 for a function other than sum and product", strDetail);
        }
        else if ((name[0] >= '0' && name[0] <= '9'))
        {
            Fail(line, "name starting with a digit", strDetail);
        }
        for (unsigned char c : name)
        {
            if (!IsNameChar(c))
                Fail(line, "name with a byte that cannot be in a name", strDetail);
        }
        if (line.find(name) == std::string::npos)
            Fail(line, "name that is not in the line", strDetail);
        return;
    }
    // 6004 and 6005 are raised by nothing; 9009 means that something other
    // than the engine's own errors escaped an evaluation.
    Fail(line, "unexpected error", strDetail);
}

void CheckState(const std::string& line, COrvaneParser& parser)
{
    const std::string strWarning = parser.GetWarningMsg();
    if (parser.HasWarning() ? strWarning != kWarning : !strWarning.empty())
        Fail(line, "inconsistent warning", strWarning);
    const auto& mapVariables = parser.GetVariables();
    auto itPi = mapVariables.find("pi");
    auto itE = mapVariables.find("e");
    if (itPi == mapVariables.end() || itE == mapVariables.end() || !SameBits(itPi->second, kPi) ||
        !SameBits(itE->second, kE))
        Fail(line, "constants changed");
    if (parser.GetFunctions().size() != 23)
        Fail(line, "function list changed");
}

bool SameState(COrvaneParser& a, COrvaneParser& b)
{
    const auto& dqA = a.GetAnswersHistory();
    const auto& dqB = b.GetAnswersHistory();
    if (dqA.size() != dqB.size())
        return false;
    for (std::size_t i = 0; i < dqA.size(); ++i)
    {
        if (dqA[i].strExpression != dqB[i].strExpression || !SameBits(dqA[i].dValue, dqB[i].dValue))
            return false;
    }
    const auto& mapA = a.GetVariables();
    const auto& mapB = b.GetVariables();
    if (mapA.size() != mapB.size())
        return false;
    for (auto itA = mapA.begin(), itB = mapB.begin(); itA != mapA.end(); ++itA, ++itB)
    {
        if (itA->first != itB->first || !SameBits(itA->second, itB->second))
            return false;
    }
    return a.GetFunctions() == b.GetFunctions() && a.HasWarning() == b.HasWarning() &&
           a.GetWarningMsg() == b.GetWarningMsg() && a.GetVersion() == b.GetVersion();
}

// The outcome of one evaluation, in a form both evaluators share.
struct SOutcome
{
    bool bError = false;
    double dValue = 0;
    int iNumber = 0;
    long lPos = 0;
    std::string strMessage;

    // The engine's error, as it was raised.
    void SetError(COrvaneParserException& e)
    {
        bError = true;
        iNumber = static_cast<int>(e.GetExceptionNumber());
        lPos = e.GetErrorPos();
        strMessage = e.GetMessage();
    }

    std::string Describe() const
    {
        if (!bError)
            return "value " + ::Describe(dValue);
        return "error " + std::to_string(iNumber) + " at " + std::to_string(lPos) + ": " + strMessage;
    }
    bool operator==(const SOutcome& other) const
    {
        if (bError != other.bError)
            return false;
        if (!bError)
            return SameValue(dValue, other.dValue);
        return iNumber == other.iNumber && lPos == other.lPos && strMessage == other.strMessage;
    }
};

SOutcome EvaluateLine(const std::string& line, COrvaneParser& parser)
{
    SOutcome outcome;
    const std::size_t nHistory = parser.GetAnswersHistory().size();
    try
    {
        outcome.dValue = parser.Evaluate(line);
        const auto& dqHistory = parser.GetAnswersHistory();
        if (dqHistory.size() != nHistory + 1 || dqHistory.front().strExpression != line ||
            !SameBits(dqHistory.front().dValue, outcome.dValue))
            Fail(line, "history does not hold the answer");
        long lPos = -1, lLength = -1;
        const bool bIgnored = parser.GetIgnoredInput(lPos, lLength);
        if (bIgnored ? lPos < 0 || lLength <= 0 || static_cast<unsigned long>(lPos + lLength) > line.size()
                     : lPos != 0 || lLength != 0)
            Fail(line, "ignored input outside the line");
    }
    catch (COrvaneParserException& e)
    {
        CheckError(line, e);
        if (parser.GetAnswersHistory().size() != nHistory)
            Fail(line, "failed evaluation changed the history");
        outcome.SetError(e);
    }
    catch (std::exception& e)
    {
        Fail(line, "standard exception escaped:", e.what());
    }
    catch (...)
    {
        Fail(line, "unknown exception escaped");
    }
    CheckState(line, parser);
    return outcome;
}

// ---- The evaluation without effects

// What a caller can see of an engine. Of the history, only the length and
// the newest answer: nothing but a successful Evaluate adds to it.
struct SVisibleState
{
    std::size_t nHistory = 0;
    std::string strNewest;
    double dNewest = 0;
    std::map<std::string, double> mapVariables;
    bool bWarning = false;
    std::string strWarning;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;

    explicit SVisibleState(COrvaneParser& parser)
        : nHistory(parser.GetAnswersHistory().size()), mapVariables(parser.GetVariables()),
          bWarning(parser.HasWarning()), strWarning(parser.GetWarningMsg())
    {
        if (nHistory != 0)
        {
            strNewest = parser.GetAnswersHistory().front().strExpression;
            dNewest = parser.GetAnswersHistory().front().dValue;
        }
        parser.GetIgnoredInput(lIgnoredPos, lIgnoredLength);
    }

    bool operator==(const SVisibleState& other) const
    {
        if (mapVariables.size() != other.mapVariables.size())
            return false;
        for (auto itA = mapVariables.begin(), itB = other.mapVariables.begin(); itA != mapVariables.end();
             ++itA, ++itB)
        {
            if (itA->first != itB->first || !SameBits(itA->second, itB->second))
                return false;
        }
        return nHistory == other.nHistory && strNewest == other.strNewest &&
               SameBits(dNewest, other.dNewest) && bWarning == other.bWarning &&
               strWarning == other.strWarning && lIgnoredPos == other.lIgnoredPos &&
               lIgnoredLength == other.lIgnoredLength;
    }
};

struct SPreview
{
    SOutcome outcome;
    std::string strWarning;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
};

// Evaluates the line without effects, before Evaluate does, and checks that
// nothing a caller can see has changed.
SPreview PreviewLine(const std::string& line, COrvaneParser& parser)
{
    const SVisibleState before(parser);
    SPreview preview;
    try
    {
        preview.outcome.dValue = parser.EvaluateWithoutEffects(line, preview.strWarning, preview.lIgnoredPos,
                                                               preview.lIgnoredLength);
    }
    catch (COrvaneParserException& e)
    {
        CheckError(line, e);
        preview.outcome.SetError(e);
    }
    catch (std::exception& e)
    {
        Fail(line, "standard exception escaped the evaluation without effects:", e.what());
    }
    catch (...)
    {
        Fail(line, "unknown exception escaped the evaluation without effects");
    }
    if (!(SVisibleState(parser) == before))
        Fail(line, "the evaluation without effects changed the engine's state");
    return preview;
}

// The preview must have given what the Evaluate that followed gave: the same
// value or error, warning and ignored input.
void ComparePreviewWithEvaluate(const std::string& line, const SPreview& preview, const SOutcome& outcome,
                                COrvaneParser& parser)
{
    if (!(preview.outcome == outcome))
        Fail(line, "evaluation without effects and Evaluate differ:",
             preview.outcome.Describe() + ", Evaluate " + outcome.Describe());
    if (outcome.bError)
        return;
    const std::string strWarning = parser.HasWarning() ? parser.GetWarningMsg() : std::string();
    long lPos = -1, lLength = -1;
    parser.GetIgnoredInput(lPos, lLength);
    if (preview.strWarning != strWarning || preview.lIgnoredPos != lPos || preview.lIgnoredLength != lLength)
        Fail(line, "evaluation without effects and Evaluate differ in the warning or the ignored input:",
             "'" + preview.strWarning + "' " + std::to_string(preview.lIgnoredPos) + "+" +
                 std::to_string(preview.lIgnoredLength) + ", Evaluate '" + strWarning + "' " +
                 std::to_string(lPos) + "+" + std::to_string(lLength));
}

// ---- The reference evaluator

// Runs the reference on the same line and compares; after a line too long
// for it, takes over the engine's variables and answers instead.
void CompareWithReference(const std::string& line, const SOutcome& engine, COrvaneParser& parser,
                          CReferenceEngine& reference)
{
    if (line.size() > kOracleLength)
    {
        std::deque<double> dqAnswers;
        for (const AnswerItem& item : parser.GetAnswersHistory())
            dqAnswers.push_back(item.dValue);
        reference.SetState(parser.GetVariables(), dqAnswers);
        return;
    }
    SOutcome expected;
    try
    {
        expected.dValue = reference.Evaluate(line);
    }
    catch (const CReferenceEngine::SError& e)
    {
        expected.bError = true;
        expected.iNumber = e.iNumber;
        expected.lPos = e.lPos;
        expected.strMessage = e.strMessage;
    }
    if (!(engine == expected))
        Fail(line, "engine and reference differ:", engine.Describe() + ", expected " + expected.Describe());
    if (!engine.bError)
    {
        long lPos = -1, lLength = -1, lRefPos = -1, lRefLength = -1;
        const bool bIgnored = parser.GetIgnoredInput(lPos, lLength);
        const bool bRefIgnored = reference.IgnoredInput(lRefPos, lRefLength);
        if (bIgnored != bRefIgnored || lPos != lRefPos || lLength != lRefLength)
            Fail(line, "engine and reference differ in the ignored input:",
                 std::to_string(lPos) + "+" + std::to_string(lLength) + ", expected " +
                     std::to_string(lRefPos) + "+" + std::to_string(lRefLength));
    }
    if (parser.HasWarning() != reference.HasWarning() || parser.GetWarningMsg() != reference.Warning())
        Fail(line, "engine and reference differ in the warning");

    const auto& mapEngine = parser.GetVariables();
    const auto& mapReference = reference.Variables();
    bool bSameVariables = mapEngine.size() == mapReference.size();
    for (auto itE = mapEngine.begin(), itR = mapReference.begin(); bSameVariables && itE != mapEngine.end();
         ++itE, ++itR)
        bSameVariables = itE->first == itR->first && SameValue(itE->second, itR->second);
    if (!bSameVariables)
        Fail(line, "engine and reference differ in the variables");

    const auto& dqEngine = parser.GetAnswersHistory();
    const auto& dqReference = reference.Answers();
    if (dqEngine.size() != dqReference.size() ||
        (!dqEngine.empty() && !SameValue(dqEngine.front().dValue, dqReference.front())))
        Fail(line, "engine and reference differ in the answers");
}

// ---- Reading: the expression as the engine grouped it
//
// The reading of a line comes with the value or error of the evaluation
// without effects; evaluated instead of the line it gives the same value to
// the last bit (any NaN for a NaN), the same warning and variables, and
// ignores nothing; the reading of the reading is itself. A reading may nest
// deeper than the line (a chain of ^ reads as nested parentheses), so it may
// fail as too deep where the line did not.

SOutcome EvaluateWithoutEffects(COrvaneParser& parser, const std::string& text, std::string& strWarning,
                                bool& bIgnored, std::string* pReading)
{
    SOutcome outcome;
    long lPos = 0, lLength = 0;
    try
    {
        outcome.dValue = parser.EvaluateWithoutEffects(text, strWarning, lPos, lLength, pReading);
    }
    catch (COrvaneParserException& e)
    {
        outcome.SetError(e);
    }
    bIgnored = lLength != 0;
    return outcome;
}

bool IsTooDeepToReadBack(const std::string& strReading, const SOutcome& outcome)
{
    int iDepth = 0, iDeepest = 0;
    for (char c : strReading)
    {
        iDepth += c == '(' || c == '=' ? 1 : c == ')' ? -1 : 0;
        iDeepest = std::max(iDeepest, iDepth);
    }
    return outcome.bError && outcome.iNumber == COrvaneParserException::ERR_EXPRESSION_TOO_DEEP &&
           iDeepest > 1000;
}

void CheckReading(const std::string& line, COrvaneParser& parser)
{
    std::string strWarning, strReadWarning, strBackWarning, strReading = "unset", strReread;
    bool bIgnored = false;
    const SOutcome plain = EvaluateWithoutEffects(parser, line, strWarning, bIgnored, nullptr);
    const SOutcome read = EvaluateWithoutEffects(parser, line, strReadWarning, bIgnored, &strReading);
    if (!(read == plain) || strReadWarning != strWarning)
        Fail(line, "reading and evaluation differ:", read.Describe() + ", evaluation " + plain.Describe());
    if (read.bError)
    {
        if (!strReading.empty())
            Fail(line, "reading after an error:", strReading);
        return;
    }
    const SOutcome back = EvaluateWithoutEffects(parser, strReading, strBackWarning, bIgnored, &strReread);
    if (IsTooDeepToReadBack(strReading, back))
        return;
    if (back.bError || !SameValue(back.dValue, plain.dValue))
        Fail(line, "reading reads back to another outcome:", strReading + ": " + back.Describe());
    if (strBackWarning != strWarning || bIgnored)
        Fail(line, "reading reads back with another warning or ignores input:", strReading);
    if (strReread != strReading)
        Fail(line, "reading of the reading differs:", strReading + " -> " + strReread);

    // Only an assignment changes the variables.
    if (line.find('=') == std::string::npos)
        return;
    COrvaneParser direct(parser), reader(parser);
    direct.Evaluate(line);
    reader.Evaluate(strReading);
    const auto& mapDirect = direct.GetVariables();
    const auto& mapReader = reader.GetVariables();
    bool bSame = mapDirect.size() == mapReader.size();
    for (auto itD = mapDirect.begin(), itR = mapReader.begin(); bSame && itD != mapDirect.end(); ++itD, ++itR)
        bSame = itD->first == itR->first && SameValue(itD->second, itR->second);
    if (!bSame)
        Fail(line, "reading reads back to other variables:", strReading);
}

// ---- The compiled expression
//
// The line compiled on a copy of the engine must give, evaluation after
// evaluation, what Evaluate of the line gives on a copy of that engine as it
// is then: the same value or error, warning, ignored input and variables
// after, without an answer recorded or the engine's own warning and ignored
// input touched. Between the evaluations the inputs change: the variables'
// values, the answers, the set of variables itself.

struct SCompiledRun
{
    SOutcome outcome;
    std::string strWarning;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
};

void ChangeInputs(COrvaneParser& parser, int iRound)
{
    switch (iRound)
    {
    case 0: // new values, through the variables' references
        for (const auto& [name, value] : std::map<std::string, double>(parser.GetVariables()))
            if (name != "pi" && name != "e")
                parser.Variable(name) = value * -0.5 + 1;
        break;
    case 1: // a variable that may be new, and one more answer
        parser.Variable("x") = 0;
        parser.Evaluate("7");
        break;
    default: // every variable erased
        parser.ResetVariables();
        break;
    }
}

void CheckCompiled(const std::string& line, const COrvaneParser& original)
{
    COrvaneParser parser(original);
    const SVisibleState beforeCompile(parser);
    COrvaneExpression expression;
    try
    {
        expression = parser.Compile(line);
    }
    catch (...)
    {
        Fail(line, "Compile threw");
    }
    if (!(SVisibleState(parser) == beforeCompile) || expression.GetExpression() != line)
        Fail(line, "Compile changed the engine's state or lost the text");
    for (int iRound = 0; iRound < 4; ++iRound)
    {
        COrvaneParser reference(parser);
        SCompiledRun expected, actual;
        expected.outcome = EvaluateLine(line, reference);
        expected.strWarning = reference.HasWarning() ? reference.GetWarningMsg() : std::string();
        reference.GetIgnoredInput(expected.lIgnoredPos, expected.lIgnoredLength);

        SVisibleState before(parser);
        try
        {
            actual.outcome.dValue = expression.Evaluate();
        }
        catch (COrvaneParserException& e)
        {
            actual.outcome.SetError(e);
        }
        catch (...)
        {
            Fail(line, "a compiled expression threw something else");
        }
        actual.strWarning = expression.HasWarning() ? expression.GetWarningMsg() : std::string();
        expression.GetIgnoredInput(actual.lIgnoredPos, actual.lIgnoredLength);
        const std::string strRound = " (evaluation " + std::to_string(iRound + 1) + ")";
        if (!(actual.outcome == expected.outcome))
            Fail(line, "compiled expression and Evaluate differ:",
                 actual.outcome.Describe() + ", Evaluate " + expected.outcome.Describe() + strRound);
        if (!expected.outcome.bError &&
            (actual.strWarning != expected.strWarning || actual.lIgnoredPos != expected.lIgnoredPos ||
             actual.lIgnoredLength != expected.lIgnoredLength))
            Fail(line, "compiled expression and Evaluate differ in the warning or the ignored input", strRound);
        // What Evaluate changes in the variables, the expression changes too;
        // the rest of what a caller sees stays.
        before.mapVariables = reference.GetVariables();
        if (!(SVisibleState(parser) == before))
            Fail(line, "compiled expression and Evaluate leave different states", strRound);
        if (iRound < 3)
            ChangeInputs(parser, iRound);
    }
    COrvaneExpression moved(std::move(expression));
    try
    {
        expression.Evaluate();
        Fail(line, "a moved-from expression evaluated");
    }
    catch (COrvaneParserException& e)
    {
        if (e.GetExceptionNumber() != COrvaneParserException::ERR_UNKNOWN)
            Fail(line, "a moved-from expression raised another error");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    auto parser = std::make_unique<COrvaneParser>();
    auto reference = std::make_unique<CReferenceEngine>();
    const std::string_view input(reinterpret_cast<const char*>(pData), nSize);
    std::size_t nStart = 0;
    while (nStart <= input.size())
    {
        std::size_t nEnd = input.find('\n', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = input.size();
        const std::string line(input.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;

        if (line == "#reset")
        {
            parser = std::make_unique<COrvaneParser>();
            reference = std::make_unique<CReferenceEngine>();
        }
        else if (line == "#copy")
        {
            auto copy = std::make_unique<COrvaneParser>(*parser);
            if (!SameState(*copy, *parser))
                Fail(line, "copy differs from its original");
            parser = std::move(copy);
        }
        else if (line == "#history")
        {
            parser->ResetAnswersHistory();
            reference->ResetAnswers();
            if (!parser->GetAnswersHistory().empty())
                Fail(line, "history not emptied");
        }
        else if (line == "#variables")
        {
            parser->ResetVariables();
            reference->ResetVariables();
            if (parser->GetVariables().size() != 2)
                Fail(line, "variables not reset");
        }
        else if (line == "#functions")
        {
            parser->ResetFunctions();
        }
        else if (line.starts_with("#members"))
        {
            parser->ResetParserMembers(line.substr(8));
            if (parser->HasWarning() || !parser->GetWarningMsg().empty())
                Fail(line, "warning not cleared");
        }
        else if (line.starts_with("#keep"))
        {
            const std::size_t nKept = std::strtoul(line.c_str() + 5, nullptr, 10);
            parser->KeepNewestAnswers(nKept);
            reference->KeepNewestAnswers(nKept);
            if (parser->GetAnswersHistory().size() > nKept)
                Fail(line, "answers beyond the count kept");
        }
        else
        {
            const SPreview preview = PreviewLine(line, *parser);
            CheckReading(line, *parser);
            CheckCompiled(line, *parser);
            const SOutcome outcome = EvaluateLine(line, *parser);
            ComparePreviewWithEvaluate(line, preview, outcome, *parser);
            CompareWithReference(line, outcome, *parser, *reference);
            continue;
        }
        CheckState(line, *parser);
    }
    return 0;
}

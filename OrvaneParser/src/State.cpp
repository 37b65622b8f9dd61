// Construction and the state that outlives one evaluation: the answers
// history, the variables, the function list, the warning and the version.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

// Holds what the parser keeps between evaluations and hands it out. The getters for the history,
// the variables and the functions return references to the live containers, so a caller sees later
// changes. Construction fills the function list and the two constants. Resetting the variables or
// creating one raises a generation count. Answers are numbered from 1, the newest, which sits at
// the front of the deque.
AnswerItem::AnswerItem() : dValue(0) {}
AnswerItem::AnswerItem(const AnswerItem& other) = default;
AnswerItem& AnswerItem::operator=(const AnswerItem& other) = default;
AnswerItem::~AnswerItem() = default;

COrvaneParser::COrvaneParser()
    : m_dPi(3.141592653589793), m_dE(2.718281828459045), m_CurrTok(TOKEN_END), m_dNumberValue(0),
      m_bWarning(false), m_bEndOfExpression(false), m_lIndex(0), m_strVersion("3.0"), m_lDepth(0),
      m_lTokenStart(0), m_lIgnoredPos(0), m_lIgnoredLength(0), m_ullVariablesGeneration(0)
{
    ResetParserMembers(std::string());
    ResetFunctions();
    // Reads m_dE and m_dPi, so it relies on the initialiser list having set them.
    ResetVariables();
    m_dqAnswersHistory.clear();
}

COrvaneParser::COrvaneParser(const COrvaneParser& other) = default;

COrvaneParser::~COrvaneParser()
{
    ResetParserMembers(std::string());
    m_lstFunctions.clear();
    m_mapVariables.clear();
    m_dqAnswersHistory.clear();
}

const std::deque<AnswerItem>& COrvaneParser::GetAnswersHistory()
{
    return m_dqAnswersHistory;
}

const std::map<std::string, double>& COrvaneParser::GetVariables()
{
    return m_mapVariables;
}

const std::list<std::string>& COrvaneParser::GetFunctions()
{
    return m_lstFunctions;
}

void COrvaneParser::ResetAnswersHistory()
{
    m_dqAnswersHistory.clear();
}

void COrvaneParser::ResetVariables()
{
    // clear() ends every reference that Variable returned, so the generation changes even when the
    // same names come back.
    ++m_ullVariablesGeneration;
    m_mapVariables.clear();
    m_mapVariables["e"] = m_dE;
    m_mapVariables["pi"] = m_dPi;
}

// Creates a missing variable with the value 0. The reference survives later insertions, as map
// nodes do not move, but not ResetVariables.
double& COrvaneParser::Variable(const std::string& name)
{
    if (name.empty())
        throw CMathematicExpressionExpectedException(0);
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        // A digit is accepted only after the first character. The reported position counts from 1:
        // "a-b" fails at 2.
        if (!bLetter && !(i > 0 && c >= '0' && c <= '9'))
            throw CUnexpectedCharacterException(name[i], static_cast<int>(i + 1));
    }
    if (name == "pi" || name == "e")
        throw CConstantAssignationException(name, 0);
    if (orvane::detail::FindFunction(name) >= 0)
        throw CIllegalUseOfFonctionNameException(name, 0);
    try
    {
        // An existing variable keeps its value, and bCreated then adds 0 to the generation.
        const auto [it, bCreated] = m_mapVariables.try_emplace(name, 0.0);
        m_ullVariablesGeneration += bCreated;
        return it->second;
    }
    catch (...)
    {
        throw CUnknownException(0);
    }
}

void COrvaneParser::ResetFunctions()
{
    m_lstFunctions.clear();
    for (const auto& function : orvane::detail::kFunctions)
        m_lstFunctions.emplace_back(function.name);
}

bool COrvaneParser::HasWarning()
{
    return m_bWarning;
}

std::string COrvaneParser::GetWarningMsg()
{
    return m_strWarningMsg;
}

std::string COrvaneParser::GetVersion()
{
    return m_strVersion;
}

AnswerItem COrvaneParser::Ans(double n)
{
    return AnswerAt(n);
}

// The answer Ans(n) stands for, without copying its text: an expression may
// call Ans many times over a long answer.
const AnswerItem& COrvaneParser::AnswerAt(double n)
{
    // With three answers, n = 1 gives k = 0, the newest; n = 0 fails as not positive, 1.5 as not
    // whole, and 4 as not found.
    const double k = n - 1;
    if (k < 0)
        throw CDomParameterMustBePositiveException(m_lIndex);
    if (!orvane::detail::IsWhole(k))
        throw CDomParameterMustBeAnIntegerException(m_lIndex);
    // Compared as doubles before the cast below, since converting a double too large for size_t is
    // undefined.
    if (static_cast<double>(m_dqAnswersHistory.size()) <= k)
        throw CAnswerRequestedNotFoundException(m_lIndex);
    return m_dqAnswersHistory[static_cast<std::size_t>(k)];
}

// Drops the oldest answers from the back. The size test matters because resize would otherwise
// append blank answers to a shorter history.
void COrvaneParser::KeepNewestAnswers(std::size_t nAnswers)
{
    // The newest answer is at the front.
    if (m_dqAnswersHistory.size() > nAnswers)
        m_dqAnswersHistory.resize(nAnswers);
}

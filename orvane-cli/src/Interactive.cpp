#include "Interactive.h"

#include "Evaluator.h"
#include "LocaleText.h"
#include "Streams.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneText/Blanks.h>
#include <OrvaneText/Catalog.h>
#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <histedit.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <type_traits>

namespace
{

// libedit, loaded when a session starts, so that evaluating arguments or a
// pipe needs neither it nor the three libraries it pulls in (one-shot start
// of orvane-cli 2+3: 1.68 ms instead of 2.20 ms).
struct SLineEditor
{
    decltype(&::el_init) pfnInit;
    decltype(&::el_end) pfnEnd;
    decltype(&::el_set) pfnSet;
    decltype(&::el_get) pfnGet;
    decltype(&::el_gets) pfnGets;
    decltype(&::el_line) pfnLine;
    decltype(&::el_insertstr) pfnInsertStr;
    decltype(&::el_source) pfnSource;
    decltype(&::history_init) pfnHistoryInit;
    decltype(&::history_end) pfnHistoryEnd;
    decltype(&::history) pfnHistory;
};

SLineEditor g_editor;

bool LoadLineEditor()
{
    void* pLibrary = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr)
    {
        std::fprintf(stderr, "orvane-cli: cannot load the line editor: %s\n", dlerror());
        return false;
    }
    bool bComplete = true;
    auto load = [&](auto& pfn, const char* pszName)
    {
        pfn = reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(dlsym(pLibrary, pszName));
        bComplete = bComplete && pfn != nullptr;
    };
    load(g_editor.pfnInit, "el_init");
    load(g_editor.pfnEnd, "el_end");
    load(g_editor.pfnSet, "el_set");
    load(g_editor.pfnGet, "el_get");
    load(g_editor.pfnGets, "el_gets");
    load(g_editor.pfnLine, "el_line");
    load(g_editor.pfnInsertStr, "el_insertstr");
    load(g_editor.pfnSource, "el_source");
    load(g_editor.pfnHistoryInit, "history_init");
    load(g_editor.pfnHistoryEnd, "history_end");
    load(g_editor.pfnHistory, "history");
    if (!bComplete)
        std::fprintf(stderr, "orvane-cli: the line editor lacks a function\n");
    return bComplete;
}

const char* const kPrompt = "> ";
constexpr int kPromptColumns = 2;

bool IsBlank(char c)
{
    return OrvaneText::IsEngineBlank(c);
}

std::string_view Trim(std::string_view str)
{
    while (!str.empty() && IsBlank(str.front()))
        str.remove_prefix(1);
    while (!str.empty() && IsBlank(str.back()))
        str.remove_suffix(1);
    return str;
}

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The libedit callbacks reach the session through the client data.
CInteractiveSession* Session(EditLine* pEditLine)
{
    void* pData = nullptr;
    g_editor.pfnGet(pEditLine, EL_CLIENTDATA, &pData);
    return static_cast<CInteractiveSession*>(pData);
}

bool g_bInterrupted = false;

char* Prompt(EditLine*)
{
    return const_cast<char*>(kPrompt);
}

// Ctrl+C: the line being edited is dropped and a new prompt comes.
unsigned char OnInterrupt(EditLine* pEditLine, int)
{
    g_bInterrupted = true;
    FILE* pOut = nullptr;
    g_editor.pfnGet(pEditLine, EL_GETFP, 1, &pOut);
    std::fputs("^C\n", pOut ? pOut : stdout);
    return CC_NEWLINE;
}

unsigned char OnComplete(EditLine* pEditLine, int)
{
    const LineInfo* pLine = g_editor.pfnLine(pEditLine);
    const char* pStart = pLine->cursor;
    while (pStart > pLine->buffer && IsNameChar(pStart[-1]))
        --pStart;
    const std::string strWord(pStart, pLine->cursor);
    if (!strWord.empty() && strWord[0] >= '0' && strWord[0] <= '9')
        return CC_ERROR;
    const std::vector<std::string> vecMatches = Session(pEditLine)->Completions(strWord);
    if (vecMatches.empty())
        return CC_ERROR;
    std::string strCommon = vecMatches.front();
    for (const std::string& strMatch : vecMatches)
    {
        std::size_t n = 0;
        while (n < strCommon.size() && n < strMatch.size() && strCommon[n] == strMatch[n])
            ++n;
        strCommon.resize(n);
    }
    if (strCommon.size() > strWord.size())
    {
        g_editor.pfnInsertStr(pEditLine, strCommon.c_str() + strWord.size());
        return CC_REFRESH;
    }
    if (vecMatches.size() == 1)
        return CC_NORM;
    FILE* pOut = nullptr;
    g_editor.pfnGet(pEditLine, EL_GETFP, 1, &pOut);
    if (pOut == nullptr)
        pOut = stdout;
    std::fputc('\n', pOut);
    for (std::size_t i = 0; i < vecMatches.size(); ++i)
        std::fprintf(pOut, "%s%s", i ? "  " : "", vecMatches[i].c_str());
    std::fputc('\n', pOut);
    return CC_REDISPLAY;
}

} // namespace

CInteractiveSession::CInteractiveSession(CEvaluator& evaluator, const CLocaleText& text, COutput& output)
    : m_evaluator(evaluator), m_parser(evaluator.Parser()), m_text(text), m_output(output)
{
}

std::vector<std::string> CInteractiveSession::Completions(std::string_view strWord) const
{
    std::vector<std::string> vecMatches;
    std::set<std::string> setSeen;
    auto offer = [&](const std::string& strName, const char* pszSuffix)
    {
        if (strName.compare(0, strWord.size(), strWord) == 0 && setSeen.insert(strName).second)
            vecMatches.push_back(strName + pszSuffix);
    };
    for (const std::string& strName : m_parser.GetFunctions())
        offer(strName, "(");
    for (const auto& [strName, dValue] : m_parser.GetVariables())
        offer(strName, "");
    return vecMatches;
}

void CInteractiveSession::Print(std::string_view strUtf8Text)
{
    for (;;)
    {
        const std::size_t nEnd = strUtf8Text.find('\n');
        m_output.Line(m_text.FromUtf8(strUtf8Text.substr(0, nEnd)));
        if (nEnd == std::string_view::npos)
            break;
        strUtf8Text.remove_prefix(nEnd + 1);
    }
    m_output.Flush();
}

bool CInteractiveSession::Run()
{
    if (!LoadLineEditor())
        return false;
    EditLine* pEditLine = g_editor.pfnInit("orvane-cli", stdin, stdout, stderr);
    History* pHistory = g_editor.pfnHistoryInit();
    HistEvent event;
    g_editor.pfnHistory(pHistory, &event, H_SETSIZE, 1000);
    g_editor.pfnHistory(pHistory, &event, H_SETUNIQUE, 1);
    g_editor.pfnSet(pEditLine, EL_CLIENTDATA, this);
    g_editor.pfnSet(pEditLine, EL_EDITOR, "emacs");
    g_editor.pfnSet(pEditLine, EL_HIST, g_editor.pfnHistory, pHistory);
    g_editor.pfnSet(pEditLine, EL_PROMPT, Prompt);
    g_editor.pfnSet(pEditLine, EL_SIGNAL, 1);
    // The user's ~/.editrc first (vi or emacs keys, say); Ctrl+C and Tab are
    // then bound in the keymap it chose.
    g_editor.pfnSource(pEditLine, nullptr);
    // Ctrl+C reaches the editor as a key while a line is edited (and stops
    // a long evaluation as usual, since the terminal is back to normal then).
    g_editor.pfnSet(pEditLine, EL_SETTY, "-d", "-isig", nullptr);
    g_editor.pfnSet(pEditLine, EL_ADDFN, "orvane-interrupt", "Abandon the line", OnInterrupt);
    g_editor.pfnSet(pEditLine, EL_BIND, "^C", "orvane-interrupt", nullptr);
    g_editor.pfnSet(pEditLine, EL_ADDFN, "orvane-complete", "Complete a name", OnComplete);
    g_editor.pfnSet(pEditLine, EL_BIND, "^I", "orvane-complete", nullptr);

    std::printf("orvane-cli %s, engine %s. Type :help for help, :quit or Ctrl+D to leave.\n",
                ORVANE_CLI_VERSION, m_parser.GetVersion().c_str());
    std::fflush(stdout);
    for (;;)
    {
        int nCount = 0;
        g_bInterrupted = false;
        const char* pszLine = g_editor.pfnGets(pEditLine, &nCount);
        if (pszLine == nullptr || nCount <= 0)
        {
            std::fputc('\n', stdout);
            break;
        }
        if (g_bInterrupted)
            continue;
        std::string_view strLine(pszLine, static_cast<std::size_t>(nCount));
        if (!strLine.empty() && strLine.back() == '\n')
            strLine.remove_suffix(1);
        const std::string_view strTrimmed = Trim(strLine);
        if (strTrimmed.empty())
            continue;
        g_editor.pfnHistory(pHistory, &event, H_ENTER, std::string(strLine).c_str());
        if (strTrimmed.front() == ':')
        {
            if (!Command(strTrimmed))
                break;
        }
        else
        {
            Evaluate(strLine);
        }
    }
    std::fflush(stdout);
    g_editor.pfnHistoryEnd(pHistory);
    g_editor.pfnEnd(pEditLine);
    return true;
}

void CInteractiveSession::Evaluate(std::string_view strLine)
{
    const CEvaluator::SResult result = m_evaluator.Evaluate(strLine);
    const OrvaneText::SOutcome& outcome = result.outcome;
    if (outcome.bError && !outcome.bUnknown)
    {
        // The caret under the character where the window puts its caret.
        long lColumn = kPromptColumns;
        const long lEnd = std::min<long>(outcome.lErrorPos, static_cast<long>(result.expression.size()));
        for (long i = 0; i < lEnd; ++i)
            lColumn = CLocaleText::EditorColumnAfter(lColumn, result.expression[static_cast<std::size_t>(i)]);
        m_output.Line(std::string(static_cast<std::size_t>(lColumn), ' ') + '^');
    }
    m_evaluator.Write(result);
    m_output.Flush();
}

std::string CInteractiveSession::Typed(std::string_view bytes) const
{
    return OrvaneText::EncodeUtf8(m_text.Decode(bytes));
}

bool CInteractiveSession::Command(std::string_view strCommand)
{
    std::string_view strName = strCommand.substr(1);
    std::string_view strArgument;
    const std::size_t nBlank = std::find_if(strName.begin(), strName.end(), IsBlank) - strName.begin();
    if (nBlank < strName.size())
    {
        strArgument = Trim(strName.substr(nBlank));
        strName = strName.substr(0, nBlank);
    }
    if (strName == "quit" && strArgument.empty())
        return false;
    if (strName == "answers" && strArgument.empty())
        ListAnswers();
    else if (strName == "variables" && strArgument.empty())
        ListVariables();
    else if (strName == "functions" && strArgument.empty())
        ListFunctions();
    else if (strName == "erase" && strArgument == "answers")
        m_parser.ResetAnswersHistory();
    else if (strName == "erase" && strArgument == "variables")
        m_parser.ResetVariables();
    else if (strName == "help")
    {
        std::string strCatalog = OrvaneText::CatalogPlainText(strArgument);
        if (strCatalog.empty())
        {
            Print("Unknown help topic '" + Typed(strArgument) +
                  "'; the topics are functions, operators and errors.");
            return true;
        }
        if (strArgument.empty())
            Print("Commands: :answers, :variables, :functions, :erase answers, :erase variables,\n"
                  "          :help [functions|operators|errors], :quit\n");
        strCatalog.pop_back();
        Print(strCatalog);
    }
    else
        Print("Unknown command '" + Typed(strCommand) + "'; :help lists the commands.");
    return true;
}

void CInteractiveSession::ListAnswers()
{
    // Newest first, as Ans(1), Ans(2), ...: the value text and the expression.
    const std::deque<AnswerItem>& dqAnswers = m_parser.GetAnswersHistory();
    std::vector<std::string> vecValues;
    std::size_t nWidth = 0;
    for (const AnswerItem& answer : dqAnswers)
    {
        vecValues.push_back(OrvaneText::ValueText(answer.dValue));
        nWidth = std::max(nWidth, vecValues.back().size());
    }
    const int nIndexWidth = static_cast<int>(std::to_string(dqAnswers.size()).size());
    std::string strText;
    for (std::size_t i = 0; i < dqAnswers.size(); ++i)
    {
        char szIndex[32];
        std::snprintf(szIndex, sizeof szIndex, "%*zu  ", nIndexWidth, i + 1);
        strText += szIndex + vecValues[i] + std::string(nWidth - vecValues[i].size() + 2, ' ') +
                   OrvaneText::CodePageToUtf8(dqAnswers[i].strExpression) + '\n';
    }
    if (strText.empty())
        strText = "No answers.\n";
    strText.pop_back();
    Print(strText);
}

void CInteractiveSession::ListVariables()
{
    std::size_t nWidth = 0;
    for (const auto& [strName, dValue] : m_parser.GetVariables())
        nWidth = std::max(nWidth, strName.size());
    std::string strText;
    for (const auto& [strName, dValue] : m_parser.GetVariables())
        strText += OrvaneText::CodePageToUtf8(strName) + std::string(nWidth - strName.size() + 2, ' ') +
                   OrvaneText::ValueText(dValue) + '\n';
    if (strText.empty())
        strText = "No variables.\n";
    strText.pop_back();
    Print(strText);
}

void CInteractiveSession::ListFunctions()
{
    // Alphabetical with letters compared regardless of case, as the window's list.
    std::vector<std::string> vecNames(m_parser.GetFunctions().begin(), m_parser.GetFunctions().end());
    std::stable_sort(vecNames.begin(), vecNames.end(),
                     [](const std::string& a, const std::string& b)
                     {
                         return std::lexicographical_compare(
                             a.begin(), a.end(), b.begin(), b.end(),
                             [](char x, char y) {
                                 return std::tolower(static_cast<unsigned char>(x)) <
                                        std::tolower(static_cast<unsigned char>(y));
                             });
                     });
    std::string strText;
    for (const std::string& strName : vecNames)
        strText += OrvaneText::CodePageToUtf8(strName) + '\n';
    if (!strText.empty())
        strText.pop_back();
    Print(strText);
}

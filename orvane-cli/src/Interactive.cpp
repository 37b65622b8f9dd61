/*
 * Runs the prompt loop: a line is read through the line editor, added to the recall list and
 * mostly to the history file, then run as a colon command or evaluated as an expression. Output
 * text is built in UTF-8 and turned into the locale's encoding on its way out. The editor calls
 * back for keys, and the key handlers only note work that needs the cursor at the end of the line;
 * ReadChar does that work before it waits for the next key. Signals are handled at the same point,
 * between keys, so drawing is not interrupted by them. Terminal modes are saved per session and
 * per line, so that a stop can switch between them.
 */
#include "Interactive.h"

#include "Evaluator.h"
#include "LineEditor.h"
#include "LocaleText.h"
#include "Plotting.h"
#include "Streams.h"
#include "TerminalLayout.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneText/Blanks.h>
#include <OrvaneText/Catalog.h>
#include <OrvaneText/CodePage.h>
#include <OrvaneText/Reading.h>
#include <OrvaneText/ResultText.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace
{

const char* const kPrompt = "> ";
// The same text as kPrompt, for measuring. The two must stay equal: the row counts in Resize and
// the caret's column in Evaluate start from this one, while the editor draws the other.
const char32_t* const kPromptText = U"> ";

bool IsBlank(char c)
{
    return OrvaneText::IsEngineBlank(c);
}

// The result is a view into the caller's text, so it lives no longer than that text. A line of
// blanks gives an empty view.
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

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // tolower is undefined for negative values other
                                                  // than EOF, which a plain char above 0x7F may be,
                                                  // hence the casts.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// The commands and the words each takes.
struct SCommand
{
    const char* pszName;
    std::vector<const char*> vecArguments;
};
// This table serves completion alone: Command compares the names itself, so a new command has to
// be entered in both places. Matches are offered in the order given here.
const std::vector<SCommand>& Commands()
{
    static const std::vector<SCommand> kCommands = {
        {"answers", {}},
        {"erase", {"answers", "variables"}},
        {"functions", {}},
        {"help", {"errors", "functions", "operators"}},
        {"plot", {}},
        {"quit", {}},
        {"reading", {"off", "on"}},
        {"variables", {}},
    };
    return kCommands;
}

// Each wchar_t becomes one code point, which holds where wchar_t is 32 bits wide. An empty range
// gives an empty text.
std::u32string Wide(const wchar_t* pBegin, const wchar_t* pEnd)
{
    std::u32string text;
    for (const wchar_t* p = pBegin; p < pEnd; ++p)
        text += static_cast<char32_t>(*p);
    return text;
}

} // namespace

// The evaluator, its parser, the text converter and the output are held by reference and must
// outlive the session.
CInteractiveSession::CInteractiveSession(CEvaluator& evaluator, const CLocaleText& text, COutput& output)
    : m_evaluator(evaluator), m_parser(evaluator.Parser()), m_text(text), m_output(output),
      m_history(CHistoryFile::DefaultPath())
{
}

std::vector<std::string> CInteractiveSession::Completions(std::string_view strWord) const
{
    std::vector<std::string> vecMatches;
    std::set<std::string> setSeen;
    auto offer = [&](const std::string& strName, const char* pszSuffix)
    {
        // A name shorter than the word never matches, and an empty word matches every name. The
        // set is touched only on a match. Functions are offered first, so a name that is also a
        // variable appears once, with its parenthesis.
        if (strName.compare(0, strWord.size(), strWord) == 0 && setSeen.insert(strName).second)
            vecMatches.push_back(strName + pszSuffix);
    };
    for (const std::string& strName : m_parser.GetFunctions())
        offer(strName, "(");
    for (const auto& [strName, dValue] : m_parser.GetVariables())
        offer(strName, "");
    return vecMatches;
}

std::vector<std::string> CInteractiveSession::CommandCompletions(std::string_view strTyped)
{
    std::vector<std::string> vecMatches;
    strTyped =
        strTyped.substr(std::find_if_not(strTyped.begin(), strTyped.end(), IsBlank) - strTyped.begin());
    // Blanks before the colon are allowed, as Run trims the line before it looks for the colon.
    if (strTyped.empty() || strTyped.front() != ':')
        return vecMatches;
    strTyped.remove_prefix(1);
    const std::size_t nBlank = std::find_if(strTyped.begin(), strTyped.end(), IsBlank) - strTyped.begin();
    // No blank after the name yet, so the name itself is being completed. The matches carry the
    // colon: ":he" gives ":help".
    if (nBlank == strTyped.size())
    {
        for (const SCommand& command : Commands())
        {
            // substr stops at the end of the name, so typed text longer than the name compares
            // unequal instead of reading past it.
            if (std::string_view(command.pszName).substr(0, strTyped.size()) == strTyped)
                vecMatches.push_back(std::string(":") + command.pszName);
        }
        return vecMatches;
    }
    const std::string_view strName = strTyped.substr(0, nBlank);
    std::string_view strArgument = strTyped.substr(nBlank);
    strArgument.remove_prefix(std::find_if_not(strArgument.begin(), strArgument.end(), IsBlank) -
                              strArgument.begin());
    // No command takes a second word, so a blank after the argument ends the offers: ":help f"
    // gives "functions", ":help f " gives nothing.
    if (std::any_of(strArgument.begin(), strArgument.end(), IsBlank))
        return vecMatches;
    for (const SCommand& command : Commands())
    {
        if (command.pszName != strName)
            continue;
        for (const char* pszArgument : command.vecArguments)
        {
            if (std::string_view(pszArgument).substr(0, strArgument.size()) == strArgument)
                vecMatches.emplace_back(pszArgument);
        }
    }
    return vecMatches;
}

// Each pass does the pending work, then the signals, then waits for a key. Being woken without a
// key starts another pass, so a signal is acted on while the user types nothing; any other result
// goes to the editor as it is.
int CInteractiveSession::ReadChar(wchar_t* pwc)
{
    // By the first key of a line the editor has set its own terminal mode, so this is where that
    // mode can be recorded. The flag is set before Redraw because ShowsPrompt returns it, and the
    // prompt would otherwise be held back.
    if (!m_bRawKnown)
    {
        m_bRawKnown = true;
        ::tcgetattr(STDIN_FILENO, &m_raw);
        m_editor.TakeSize();
        m_editor.Redraw();
    }
    for (;;)
    {
        switch (m_pending)
        {
        case EPending::Interrupt:
            // The Ctrl+C key is handed to the editor a second time. OnInterrupt then finds
            // InterruptReady, with the cursor already at the end of the line, and ends the line.
            m_pending = EPending::InterruptReady;
            *pwc = 0x03;
            return 1;
        case EPending::Suspend:
            std::fputs("\n", stdout);
            Suspend();
            RestoreCursorAndRedraw();
            break;
        case EPending::List:
            std::fputs("\n", stdout);
            // The cursor was moved to the end of the line and a newline written, so the list
            // starts below the last row even when the line wraps.
            for (const std::string& strRow : m_vecListing)
                std::fprintf(stdout, "%s\n", strRow.c_str());
            RestoreCursorAndRedraw();
            break;
        default:
            break;
        }
        HandleSignals();

        const int nRead = m_editor.NextKey(pwc);
        if (nRead != CLineEditor::kWoken)
            return nRead;
    }
}

void CInteractiveSession::HandleSignals()
{
    SessionSignals::Drain();
    // The stop is looked at first: Suspend takes the SIGCONT and SIGWINCH that come with it, so
    // the checks below do not draw the line again for the same event.
    if (SessionSignals::Take(SIGTSTP))
    {
        std::fputs("\n", stdout);
        m_nAfterCursor = 0;
        Suspend();
        std::fputs("\r", stdout);
        m_editor.Redraw();
    }
    if (SessionSignals::Take(SIGCONT))
    {
        // Stopped and continued from outside: the editor's terminal mode
        // again, and the line drawn anew.
        if (m_bRawKnown)
            ::tcsetattr(STDIN_FILENO, TCSADRAIN, &m_raw);
        std::fputs("\r", stdout);
        m_editor.Redraw();
    }
    if (SessionSignals::Take(SIGWINCH))
        Resize();
}

void CInteractiveSession::Resize()
{
    // Back to the line's first row and clear what is below, then the editor
    // takes the new width and draws the line again. A terminal may or may
    // not have rewrapped the line, so the cursor goes up as many rows as it
    // is below the line's start either way: never into the output above.
    const int nColumns = TerminalColumns(STDOUT_FILENO);
    const LineInfoW* pLine = &m_editor.Line();
    const std::u32string strBefore = Wide(pLine->buffer, pLine->cursor);
    // The smaller count is the one that holds whether or not the terminal rewrapped. With 100
    // narrow characters before the cursor, the prompt makes 102 cells: the cursor is on row 2 at
    // 40 columns but row 1 at 80, counted from 0, so it goes up one row.
    const int nUp = std::min(CLineLayout(kPromptText, strBefore, m_nColumns).End().nRow,
                             CLineLayout(kPromptText, strBefore, nColumns).End().nRow);
    // Without a terminal type, or with a dumb one, escape sequences would show up as text, so the
    // line is simply drawn again on a new row.
    const char* pszTerm = std::getenv("TERM");
    if (pszTerm == nullptr || std::strcmp(pszTerm, "dumb") == 0)
        std::fputs("\r\n", stdout);
    else if (nUp > 0)
        std::fprintf(stdout, "\r\x1b[%dA\x1b[J", nUp);
    else
        std::fputs("\r\x1b[J", stdout);
    m_editor.TakeSize();
    // Updated only after the row count above has used the old width.
    m_nColumns = nColumns;
    m_editor.Redraw();
}

void CInteractiveSession::Suspend()
{
    // The terminal as the shell gave it, the job stopped as the shell's job
    // control expects; when it goes on, the editor's mode again. Without job
    // control (no shell to continue it) the stop is ignored and the session
    // goes on at once.
    std::fflush(stdout);
    termios raw{};
    // The mode is read afresh, since this also runs for a SIGTSTP that arrives at any time. If
    // reading fails, the zeroed structure must not be set, hence bRaw.
    const bool bRaw = ::tcgetattr(STDIN_FILENO, &raw) == 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &m_cooked);
    SessionSignals::StopAsJob();
    if (bRaw)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    // These signals belong to the stop just ended. Left pending, they would make HandleSignals
    // restore and redraw a second time.
    SessionSignals::Take(SIGCONT);
    SessionSignals::Take(SIGTSTP);
    // The width may have changed meanwhile.
    SessionSignals::Take(SIGWINCH);
    m_editor.TakeSize();
    m_nColumns = TerminalColumns(STDOUT_FILENO);
}

// Notes the work and moves the cursor; nothing is printed yet. CC_REFRESH makes the editor draw
// the move, and its next call of ReadChar does the work. With "sin(x)" and the cursor after "sin",
// 3 is kept here, and RestoreCursorAndRedraw later moves back by 3.
unsigned char CInteractiveSession::AtEndOfLine(EPending pending)
{
    const LineInfoW* pLine = &m_editor.Line();
    m_nAfterCursor = static_cast<int>(pLine->lastchar - pLine->cursor);
    m_editor.MoveCursor(m_nAfterCursor);
    m_pending = pending;
    return CC_REFRESH;
}

// Called when the output has left the cursor on a fresh row. The pending work is cleared here, or
// ReadChar would do it again on its next pass.
void CInteractiveSession::RestoreCursorAndRedraw()
{
    m_pending = EPending::None;
    m_editor.MoveCursor(-m_nAfterCursor);
    m_nAfterCursor = 0;
    std::fputs("\r", stdout);
    m_editor.Redraw();
}

// Ctrl+C: the line being edited is dropped and a new prompt comes.
unsigned char CInteractiveSession::OnInterrupt()
{
    m_editor.InterruptTaken();
    // The first call only sends the cursor to the end, so that "^C" does not overwrite part of the
    // line. The second call, on the key ReadChar returns again, falls through.
    if (m_pending != EPending::InterruptReady)
        return AtEndOfLine(EPending::Interrupt);
    m_pending = EPending::None;
    // The editor returns the line as if Enter had been pressed; this flag is how Run knows to drop
    // it.
    m_bInterrupted = true;
    std::fputs("^C\n", stdout);
    return CC_NEWLINE;
}

// Ctrl+Z: the session stops until the shell continues it.
unsigned char CInteractiveSession::OnSuspend()
{
    return AtEndOfLine(EPending::Suspend);
}

// Ctrl+D in vi's command mode: the end on an empty line, as in insert mode.
unsigned char CInteractiveSession::OnEnd()
{
    const LineInfoW& line = m_editor.Line();
    return line.buffer == line.lastchar ? CC_EOF : CC_ERROR;
}

// Completes the text before the cursor; what follows the cursor is ignored. One press either
// inserts what all matches share or, when that adds nothing, lists them.
unsigned char CInteractiveSession::OnComplete()
{
    const LineInfoW* pLine = &m_editor.Line();
    const std::string strTyped = m_text.FromUtf8(OrvaneText::EncodeUtf8(Wide(pLine->buffer, pLine->cursor)));
    std::vector<std::string> vecMatches = CommandCompletions(strTyped);
    std::size_t nWord = 0;
    if (!vecMatches.empty())
    {
        // The word typed so far: after the colon or the blank before it.
        const std::size_t nStart = strTyped.find_last_of(": \t");
        // A command match includes its colon, an argument match does not include its blank. ":he"
        // has the colon at 0 and counts 3; ":help f" has the blank at 5 and counts 7 - 5 - 1 = 1.
        // Matches exist only when there is a colon, so the search finds something.
        nWord = strTyped.size() - nStart - (strTyped[nStart] == ':' ? 0 : 1);
    }
    else if (Trim(strTyped).substr(0, 1) != ":")
    {
        // Walks back over name characters: in "2*si" it stops after the asterisk, and the word is
        // "si".
        std::size_t nStart = strTyped.size();
        while (nStart > 0 && IsNameChar(strTyped[nStart - 1]))
            --nStart;
        const std::string strWord = strTyped.substr(nStart);
        // A word that starts with a digit is a number, not the start of a name.
        if (!strWord.empty() && strWord[0] >= '0' && strWord[0] <= '9')
            return CC_ERROR;
        vecMatches = Completions(strWord);
        nWord = strWord.size();
    }
    if (vecMatches.empty())
        return CC_ERROR;
    // Cut down to the beginning shared by all matches: "off" and "on" leave "o".
    std::string strCommon = vecMatches.front();
    for (const std::string& strMatch : vecMatches)
    {
        std::size_t n = 0;
        while (n < strCommon.size() && n < strMatch.size() && strCommon[n] == strMatch[n])
            ++n;
        strCommon.resize(n);
    }
    // Only the part not yet typed is inserted: ":he" against ":help" adds "lp". For ":reading o"
    // the shared "o" adds nothing, so both words are listed below.
    if (strCommon.size() > nWord)
    {
        m_editor.Insert(strCommon.c_str() + nWord);
        return CC_REFRESH;
    }
    // The only match is already typed in full, so there is nothing to insert or list.
    if (vecMatches.size() == 1)
        return CC_NORM;
    m_vecListing = ColumnRows(vecMatches, TerminalColumns(STDOUT_FILENO));
    return AtEndOfLine(EPending::List);
}

// Text that ends in a newline yields one more, empty line at the end. That is why callers remove
// their last newline, and leave it where a blank line is wanted.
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
    // Loaded before signals and terminal are touched, so a failure returns with neither changed.
    if (!CLineEditor::Load())
        return false;
    SessionSignals::Install();
    ::tcgetattr(STDIN_FILENO, &m_cooked);
    // The hints show how an expression was read.
    m_evaluator.WithReadings(true);
    std::vector<std::string> vecHistory = m_history.Load();
    for (std::string& strLine : vecHistory)
    {
        // Kept as typed; bytes the encoding cannot read come back as U+FFFD.
        if (m_text.IsUtf8())
            strLine = OrvaneText::EncodeUtf8(OrvaneText::DecodeUtf8(strLine));
        // After the loop this holds the newest line of the file, so entering that same line first
        // in this session does not append it again.
        m_strLastEntered = strLine;
    }
    m_editor.Open(*this, kPrompt, vecHistory, static_cast<int>(CHistoryFile::kLines));

    std::printf("orvane-cli %s, engine %s. Type :help for help, :quit or Ctrl+D to leave.\n",
                ORVANE_CLI_VERSION, m_parser.GetVersion().c_str());
    std::fflush(stdout);
    for (;;)
    {
        int nCount = 0;
        m_bInterrupted = false;
        m_bRawKnown = false;
        m_pending = EPending::None;
        // An earlier size change is settled by reading the width next. In this order, a change
        // that comes between the two calls stays pending and is handled, not lost.
        SessionSignals::Take(SIGWINCH);
        m_nColumns = TerminalColumns(STDOUT_FILENO);
        const char* pszLine = m_editor.ReadLine(nCount);
        // Tested before the result is looked at, since a dropped line also comes back through
        // ReadLine and would otherwise be evaluated or taken for the end.
        if (m_bInterrupted)
            continue;
        if (pszLine == nullptr || nCount <= 0)
        {
            // Ends the prompt's row, so that what the shell prints next starts on its own.
            std::fputc('\n', stdout);
            break;
        }
        // The count el_gets gives may exceed the bytes of the line (it adds
        // up an estimate for each character): the line is the text up to its NUL.
        std::string_view strLine(pszLine, std::strlen(pszLine));
        if (!strLine.empty() && strLine.back() == '\n')
            strLine.remove_suffix(1);
        const std::string_view strTrimmed = Trim(strLine);
        if (strTrimmed.empty())
            continue;
        // As the editor's history takes it: up to a NUL byte.
        const std::string strEntered(strLine.substr(0, strLine.find('\0')));
        m_editor.AddToHistory(strEntered);
        // The file takes a line only if it differs from the one before, and not if it holds a
        // newline, which would come back as two entries. The editor's own list is given every
        // line.
        if (strEntered != m_strLastEntered && strEntered.find('\n') == std::string::npos)
            m_history.Append(strEntered);
        m_strLastEntered = strEntered;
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
    m_editor.Close();
    return true;
}

void CInteractiveSession::Evaluate(std::string_view strLine)
{
    // Kept before evaluating, so :plot alone also refers to an expression that failed here, for
    // instance one in x.
    m_strLastExpression = strLine;
    const CEvaluator::SResult result = m_evaluator.Evaluate(strLine);
    const OrvaneText::SOutcome& outcome = result.outcome;
    if (outcome.bError && !outcome.bUnknown)
    {
        // The caret under the faulty character, the last one the engine read
        // (the window puts its caret after it); position 0 marks the first.
        // When the line wrapped, the row holding the character is printed
        // again above the caret.
        const CLineLayout layout(kPromptText, result.expression, TerminalColumns(STDOUT_FILENO));
        // Error positions count from 1 and the layout from 0; both 0 and 1 give the first
        // character. For position 3 in "1+*2" the index is 2, and the two columns of the prompt
        // put the caret in column 4, after four spaces.
        const SCell cell = layout.Start(static_cast<std::size_t>(std::max(outcome.lErrorPos - 1, 0L)));
        if (cell.nRow != layout.End().nRow)
            m_output.Line(m_text.Encode(layout.RowText(cell.nRow)));
        m_output.Line(std::string(static_cast<std::size_t>(cell.nColumn), ' ') + '^');
    }
    // Written after the caret, which has to stand directly below the typed line.
    m_evaluator.Write(result);
    Hints(strLine, outcome);
    m_output.Flush();
}

void CInteractiveSession::Hints(std::string_view strLine, const OrvaneText::SOutcome& outcome)
{
    if (!outcome.bError)
    {
        if (!outcome.strReading.empty() &&
            (m_bAllReadings || OrvaneText::IsSurprisingReading(outcome.strReading)))
            Print("Read as: " + outcome.strReading);
        return;
    }
    const std::string_view strTrimmed = Trim(strLine);
    // These words are tried only after an error, so a variable of that name that evaluates is left
    // alone.
    for (const char* pszWord : {"quit", "exit", "help"})
    {
        if (EqualIgnoringCase(strTrimmed, pszWord))
        {
            Print("Type :quit or Ctrl+D to leave, :help for help.");
            return;
        }
    }
    // An unknown function or variable that is a built-in function but for
    // letter case; the message quotes the name.
    if (outcome.nErrorNumber != 3001 && outcome.nErrorNumber != 5003)
        return;
    // The name is taken between the first and the last quote. With a single quote in the message
    // both searches give the same place, and no hint is printed.
    const std::size_t nOpen = outcome.strMessage.find('\'');
    const std::size_t nClose = outcome.strMessage.rfind('\'');
    if (nOpen == std::string::npos || nClose <= nOpen)
        return;
    const std::string_view strName =
        std::string_view(outcome.strMessage).substr(nOpen + 1, nClose - nOpen - 1);
    for (const std::string& strFunction : m_parser.GetFunctions())
    {
        // An exact match is skipped, as letter case is then not the cause. The first function that
        // fits ends the search.
        if (strFunction != strName && EqualIgnoringCase(strFunction, strName))
        {
            Print("Function names are case sensitive: " + strFunction);
            return;
        }
    }
}

std::string CInteractiveSession::Typed(std::string_view bytes) const
{
    return OrvaneText::EncodeUtf8(m_text.Decode(bytes));
}

// Expects trimmed text starting with a colon. A known name with an argument it does not take, such
// as ":quit now", matches no branch and is reported as unknown.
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
    if (strName == "reading" && (strArgument == "on" || strArgument == "off"))
        m_bAllReadings = strArgument == "on";
    else if (strName == "answers" && strArgument.empty())
        ListAnswers();
    else if (strName == "variables" && strArgument.empty())
        ListVariables();
    else if (strName == "functions" && strArgument.empty())
        ListFunctions();
    else if (strName == "erase" && strArgument == "answers")
        m_parser.ResetAnswersHistory();
    else if (strName == "erase" && strArgument == "variables")
        m_parser.ResetVariables();
    else if (strName == "plot")
        PlotCommand(strArgument);
    else if (strName == "help")
    {
        std::string strCatalog = OrvaneText::CatalogPlainText(strArgument);
        // An empty catalog text is the test for an unknown topic. It also ensures that there is a
        // character for pop_back below to remove.
        if (strCatalog.empty())
        {
            Print("Unknown help topic '" + Typed(strArgument) +
                  "'; the topics are functions, operators and errors.");
            return true;
        }
        // The trailing newline is left on purpose: Print turns it into a blank line between the
        // commands and the catalog.
        if (strArgument.empty())
            Print("Commands: :answers, :variables, :functions, :erase answers, :erase variables,\n"
                  "          :reading on|off (the reading after every result, or after surprising ones),\n"
                  "          :plot [EXPRESSION] (a curve in x; alone, of the last expression),\n"
                  "          :help [functions|operators|errors], :quit\n");
        strCatalog.pop_back();
        Print(strCatalog);
    }
    else
        Print("Unknown command '" + Typed(strCommand) + "'; :help lists the commands.");
    return true;
}

void CInteractiveSession::PlotCommand(std::string_view strExpression)
{
    // An expression given to :plot does not replace the remembered one; only Evaluate sets that.
    if (strExpression.empty())
        strExpression = m_strLastExpression;
    if (strExpression.empty())
    {
        Print("Nothing to plot yet: :plot EXPRESSION plots it, :plot alone the last expression.");
        return;
    }
    // The terminal's size now, its last row kept for the prompt.
    SPlotRequest request;
    request.nColumns = std::max(TerminalColumns(STDOUT_FILENO), kMinPlotColumns);
    // The minimum is applied after the prompt's row is taken off, so on a very small terminal the
    // plot may be taller than the screen.
    request.nRows = std::max(TerminalRows(STDOUT_FILENO) - 1, kMinPlotRows);
    const SPlotResult result = Plot(m_parser, m_text.Decode(strExpression), request, m_text.IsUtf8());
    std::string strText;
    for (const std::string& strLine : result.vecLines)
        strText += strLine + '\n';
    if (!strText.empty())
        strText.pop_back();
    Print(strText);
}

void CInteractiveSession::ListAnswers()
{
    // Newest first, as Ans(1), Ans(2), ...: the value text and the expression.
    const std::deque<AnswerItem>& dqAnswers = m_parser.GetAnswersHistory();
    // All values are formatted first, because the width of the widest is needed before the first
    // row can be built.
    std::vector<std::string> vecValues;
    std::size_t nWidth = 0;
    for (const AnswerItem& answer : dqAnswers)
    {
        vecValues.push_back(OrvaneText::ValueText(answer.dValue));
        nWidth = std::max(nWidth, vecValues.back().size());
    }
    // The digits of the highest index: with 12 answers the width is 2, and index 1 is padded to
    // line up with 12.
    const int nIndexWidth = static_cast<int>(std::to_string(dqAnswers.size()).size());
    std::string strText;
    for (std::size_t i = 0; i < dqAnswers.size(); ++i)
    {
        char szIndex[32];
        std::snprintf(szIndex, sizeof szIndex, "%*zu  ", nIndexWidth, i + 1);
        // Pads to the widest value plus two blanks: with a width of 5, "42" is followed by 5 - 2 +
        // 2 = 5 blanks.
        strText += szIndex + vecValues[i] + std::string(nWidth - vecValues[i].size() + 2, ' ') +
                   OrvaneText::CodePageToUtf8(dqAnswers[i].strExpression) + '\n';
    }
    // The placeholder ends in a newline like the rows, so the pop_back below fits both cases and
    // never meets an empty string.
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
    // The padding is counted on the name before conversion, because in UTF-8 a letter may take
    // several bytes and the columns would shift.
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
    // The sort is stable, so names that differ only in letter case stay in the order the parser
    // gives them.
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

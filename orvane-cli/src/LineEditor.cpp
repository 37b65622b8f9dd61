#include "LineEditor.h"

#include "RuntimeLibrary.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <string_view>

namespace
{

// libedit, loaded when a session starts, so that evaluating arguments or a
// pipe needs neither it nor the three libraries it pulls in (one-shot start
// of orvane-cli 2+3: 1.68 ms instead of 2.20 ms).
struct SFunctions
{
    decltype(&::el_init) pfnInit;
    decltype(&::el_end) pfnEnd;
    decltype(&::el_set) pfnSet;
    decltype(&::el_get) pfnGet;
    decltype(&::el_gets) pfnGets;
    decltype(&::el_wline) pfnWLine;
    decltype(&::el_insertstr) pfnInsertStr;
    decltype(&::el_source) pfnSource;
    decltype(&::el_resize) pfnResize;
    decltype(&::el_cursor) pfnCursor;
    decltype(&::history_init) pfnHistoryInit;
    decltype(&::history_end) pfnHistoryEnd;
    decltype(&::history) pfnHistory;
};

SFunctions g_el;

// The libedit callbacks reach the session through the client data.
CLineEditor::IClient& Client(EditLine* pEditLine)
{
    void* pData = nullptr;
    g_el.pfnGet(pEditLine, EL_CLIENTDATA, &pData);
    return *static_cast<CLineEditor::IClient*>(pData);
}

const char* g_pszPrompt = "";

// The editor draws the prompt before it takes the terminal out of its line
// mode; keys typed in that moment would be read by the terminal's own line
// editing (Ctrl+V, Ctrl+U, Ctrl+W...). So the prompt shows only once the
// first key is awaited, in the editor's mode: whoever sees it may type.
char* PromptCallback(EditLine* pEditLine)
{
    return const_cast<char*>(Client(pEditLine).ShowsPrompt() ? g_pszPrompt : "");
}

int ReadCharCallback(EditLine* pEditLine, wchar_t* pwc)
{
    return Client(pEditLine).ReadChar(pwc);
}

unsigned char InterruptCallback(EditLine* pEditLine, int)
{
    return Client(pEditLine).OnInterrupt();
}

unsigned char SuspendCallback(EditLine* pEditLine, int)
{
    return Client(pEditLine).OnSuspend();
}

unsigned char CompleteCallback(EditLine* pEditLine, int)
{
    return Client(pEditLine).OnComplete();
}

unsigned char EndCallback(EditLine* pEditLine, int)
{
    return Client(pEditLine).OnEnd();
}

volatile std::sig_atomic_t g_bResized = 0;
volatile std::sig_atomic_t g_bStopAsked = 0;
volatile std::sig_atomic_t g_bContinued = 0;
int g_afdWake[2] = {-1, -1}; // written by the handlers, so that waiting for a key ends

extern "C" void OnSignal(int nSignal)
{
    const int nSavedErrno = errno;
    if (nSignal == SIGWINCH)
        g_bResized = 1;
    else if (nSignal == SIGTSTP)
        g_bStopAsked = 1;
    else if (nSignal == SIGCONT)
        g_bContinued = 1;
    if (g_afdWake[1] >= 0) [[maybe_unused]]
        const ssize_t n = ::write(g_afdWake[1], "", 1);
    errno = nSavedErrno;
}

void Handle(int nSignal)
{
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(nSignal, &action, nullptr);
}

} // namespace

bool CLineEditor::Load()
{
    CRuntimeLibrary library("libedit.so.2");
    if (!library.IsLoaded())
    {
        std::fprintf(stderr, "orvane-cli: cannot load the line editor: %s\n", library.Error());
        return false;
    }
    library.Find(g_el.pfnInit, "el_init");
    library.Find(g_el.pfnEnd, "el_end");
    library.Find(g_el.pfnSet, "el_set");
    library.Find(g_el.pfnGet, "el_get");
    library.Find(g_el.pfnGets, "el_gets");
    library.Find(g_el.pfnWLine, "el_wline");
    library.Find(g_el.pfnInsertStr, "el_insertstr");
    library.Find(g_el.pfnSource, "el_source");
    library.Find(g_el.pfnResize, "el_resize");
    library.Find(g_el.pfnCursor, "el_cursor");
    library.Find(g_el.pfnHistoryInit, "history_init");
    library.Find(g_el.pfnHistoryEnd, "history_end");
    library.Find(g_el.pfnHistory, "history");
    if (!library.IsComplete())
        std::fprintf(stderr, "orvane-cli: the line editor lacks a function\n");
    return library.IsComplete();
}

void CLineEditor::Open(IClient& client, const char* pszPrompt, const std::vector<std::string>& vecHistory,
                       int nHistoryLines)
{
    m_pszPrompt = g_pszPrompt = pszPrompt;
    m_pEditLine = g_el.pfnInit("orvane-cli", stdin, stdout, stderr);
    m_pHistory = g_el.pfnHistoryInit();
    HistEvent event;
    g_el.pfnHistory(m_pHistory, &event, H_SETSIZE, nHistoryLines);
    g_el.pfnHistory(m_pHistory, &event, H_SETUNIQUE, 1);
    for (const std::string& strLine : vecHistory)
        g_el.pfnHistory(m_pHistory, &event, H_ENTER, strLine.c_str());
    g_el.pfnSet(m_pEditLine, EL_CLIENTDATA, &client);
    g_el.pfnSet(m_pEditLine, EL_EDITOR, "emacs");
    g_el.pfnSet(m_pEditLine, EL_HIST, g_el.pfnHistory, m_pHistory);
    g_el.pfnSet(m_pEditLine, EL_PROMPT, PromptCallback);
    // The keys come through the client's ReadChar, which also resizes and
    // stops the editor between two keys; libedit's own signal handling
    // (EL_SIGNAL) would do that inside the handler, possibly in the middle
    // of a redraw.
    g_el.pfnSet(m_pEditLine, EL_GETCFN, ReadCharCallback);
    // The user's ~/.editrc first (vi or emacs keys, say); Ctrl+C, Ctrl+Z and
    // Tab are then bound in the keymaps it chose, vi's command mode too.
    g_el.pfnSource(m_pEditLine, nullptr);
    // Ctrl+C and Ctrl+Z reach the editor as keys while a line is edited.
    // Between two lines (an evaluation and its output) keys wait for the
    // next line as typed: the terminal's own line editing would take some
    // (Ctrl+U, Ctrl+W, Ctrl+R, Ctrl+V, Backspace), echo them before the
    // editor does, and on Ctrl+C echo ^C and drop the output.
    g_el.pfnSet(m_pEditLine, EL_SETTY, "-d", "-isig", nullptr);
    g_el.pfnSet(m_pEditLine, EL_SETTY, "-x", "-icanon", "-isig", "-echo", nullptr);
    g_el.pfnSet(m_pEditLine, EL_ADDFN, "orvane-interrupt", "Abandon the line", InterruptCallback);
    g_el.pfnSet(m_pEditLine, EL_ADDFN, "orvane-suspend", "Stop the session", SuspendCallback);
    g_el.pfnSet(m_pEditLine, EL_ADDFN, "orvane-complete", "Complete a name", CompleteCallback);
    for (const char* pszKey : {"^C", "^Z"})
    {
        const char* pszFunction = pszKey[1] == 'C' ? "orvane-interrupt" : "orvane-suspend";
        g_el.pfnSet(m_pEditLine, EL_BIND, pszKey, pszFunction, nullptr);
        g_el.pfnSet(m_pEditLine, EL_BIND, "-a", pszKey, pszFunction, nullptr);
    }
    g_el.pfnSet(m_pEditLine, EL_BIND, "^I", "orvane-complete", nullptr);
    // libedit leaves Ctrl+D unbound in vi's command mode, where a user of
    // bash's vi keys expects it to end the session on an empty line.
    g_el.pfnSet(m_pEditLine, EL_ADDFN, "orvane-end", "End on an empty line", EndCallback);
    g_el.pfnSet(m_pEditLine, EL_BIND, "-a", "^D", "orvane-end", nullptr);
}

void CLineEditor::Close()
{
    if (m_pHistory != nullptr)
        g_el.pfnHistoryEnd(m_pHistory);
    if (m_pEditLine != nullptr)
        g_el.pfnEnd(m_pEditLine);
    m_pHistory = nullptr;
    m_pEditLine = nullptr;
}

const char* CLineEditor::ReadLine(int& nCount)
{
    return g_el.pfnGets(m_pEditLine, &nCount);
}

void CLineEditor::AddToHistory(const std::string& strLine)
{
    HistEvent event;
    g_el.pfnHistory(m_pHistory, &event, H_ENTER, strLine.c_str());
}

const LineInfoW& CLineEditor::Line() const
{
    return *g_el.pfnWLine(m_pEditLine);
}

void CLineEditor::MoveCursor(int nCharacters)
{
    g_el.pfnCursor(m_pEditLine, nCharacters);
}

void CLineEditor::Insert(const char* pszText)
{
    g_el.pfnInsertStr(m_pEditLine, pszText);
}

void CLineEditor::Redraw()
{
    g_el.pfnSet(m_pEditLine, EL_REFRESH);
}

void CLineEditor::TakeSize()
{
    // The width of the terminal, and rows enough for any line: when a line
    // is taller than the window libedit emulates scrolling in its display,
    // and its quick redraw after a key typed at the end of the line then
    // writes beyond its rows (a crash found by the terminal monkey after
    // the window had been made low while a long line was edited). The
    // terminal scrolls by itself instead.
    g_el.pfnResize(m_pEditLine);
    g_el.pfnSet(m_pEditLine, EL_SETTC, "li", "2000", nullptr);
}

int CLineEditor::NextKey(wchar_t* pwc)
{
    for (;;)
    {
        // A Ctrl+C that the editor took without acting on it: it ended an
        // escape sequence that was cut short (libedit drops a key that
        // completes no sequence), followed Esc as a meta key, or went into
        // the text of vi's search (/). It is given again, then after an Esc,
        // which ends vi's search. A Ctrl+D on an empty line is given again once.
        if (m_wcAgain != 0)
        {
            constexpr wchar_t kInterruptAgain[] = {0x03, 0x1B, 0x03};
            const LineInfoW& line = Line();
            if (m_wcAgain == 0x03 && m_nAgain < 3)
            {
                *pwc = m_wcLast = kInterruptAgain[m_nAgain++];
                return 1;
            }
            if (m_wcAgain == 0x04 && m_nAgain++ == 0 && line.buffer == line.lastchar)
            {
                *pwc = m_wcLast = 0x04;
                return 1;
            }
            m_wcAgain = 0;
        }

        if (m_nByte < m_strBytes.size())
            TakeWaitingInput();
        while (m_nByte < m_strBytes.size())
        {
            // A malformed byte is one U+FFFD, as when the line comes from a pipe.
            std::mbstate_t state{};
            wchar_t wc = 0;
            const std::size_t n =
                std::mbrtowc(&wc, m_strBytes.data() + m_nByte, m_strBytes.size() - m_nByte, &state);
            if (n == static_cast<std::size_t>(-2))
                break;
            if (n == static_cast<std::size_t>(-1))
            {
                wc = 0xFFFD;
                m_nByte += 1;
            }
            else
                m_nByte += n == 0 ? 1 : n;
            if (IsSearchFull() && wc >= 0x20 && wc != 0x7F)
            {
                // libedit searches again for every key typed into an
                // incremental search, compiling the text searched for as a
                // pattern at every place of the line and of each line of the
                // history: with a long text (a paste, say) each key took
                // seconds, and the keys behind it, Ctrl+C too, waited for
                // minutes. A key that would only fail again, or go beyond the
                // length searched for, is left out with a bell, as libedit
                // itself does at its own, far larger, limit.
                std::fputs("\a", stdout);
                continue;
            }
            // Ctrl+C is acted on (see m_wcAgain) unless Ctrl+V quotes it;
            // Ctrl+D too when the line is empty.
            if (m_wcLast != 0x16 && (wc == 0x03 || (wc == 0x04 && Line().buffer == Line().lastchar)))
            {
                m_wcAgain = wc;
                m_nAgain = 0;
            }
            *pwc = m_wcLast = wc;
            return 1;
        }
        if (m_nByte == m_strBytes.size())
        {
            m_strBytes.clear();
            m_nByte = 0;
        }

        const int fdWake = SessionSignals::WakeDescriptor();
        pollfd afd[2] = {{STDIN_FILENO, POLLIN, 0}, {fdWake, POLLIN, 0}};
        if (::poll(afd, fdWake >= 0 ? 2 : 1, -1) < 0)
            return errno == EINTR ? kWoken : -1;
        if (afd[0].revents == 0)
            return kWoken; // a signal to handle
        switch (ReadInput())
        {
        case EInput::Error:
            return -1;
        case EInput::End:
            if (m_nByte < m_strBytes.size())
            {
                // The end cuts a character short.
                m_strBytes.clear();
                m_nByte = 0;
                *pwc = 0xFFFD;
                return 1;
            }
            return 0;
        default:
            break;
        }
    }
}

CLineEditor::EInput CLineEditor::ReadInput()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN ? EInput::None : EInput::Error;
    if (n == 0)
        return EInput::End;
    // Ctrl+C drops the keys still waiting when it came, as a terminal's own
    // interrupt key flushes its input: so it is acted on at once, however
    // much of a paste the editor has still to take. Ctrl+V before it quotes it.
    const std::string_view read(buffer, static_cast<std::size_t>(n));
    for (std::size_t i = read.find('\x03'); i != std::string_view::npos; i = read.find('\x03', i + 1))
    {
        const char cBefore = i > 0                         ? read[i - 1]
                             : m_nByte < m_strBytes.size() ? m_strBytes.back()
                             : m_wcLast == 0x16            ? '\x16'
                                                           : '\0';
        if (cBefore == '\x16')
            continue;
        m_strBytes.assign(read.substr(i));
        m_nByte = 0;
        return EInput::Some;
    }
    if (m_nByte > 0 && m_nByte == m_strBytes.size())
    {
        m_strBytes.clear();
        m_nByte = 0;
    }
    m_strBytes.append(read);
    return EInput::Some;
}

void CLineEditor::TakeWaitingInput()
{
    // All that is waiting, so that a Ctrl+C behind it is seen.
    for (;;)
    {
        pollfd fd = {STDIN_FILENO, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0 || ReadInput() != EInput::Some)
            return;
    }
}

bool CLineEditor::IsSearchFull() const
{
    // While libedit searches incrementally, its line holds the line, a line
    // end, "bck" or "fwd", ':' or '?' (failed), and the text searched for.
    // A key costs about 80 us for each character of the line (2.2 s on a
    // line of 10,000), so a long line is not searched at all.
    constexpr std::ptrdiff_t kSearchLength = 64;
    constexpr std::ptrdiff_t kSearchedLine = 1024;
    const LineInfoW& line = Line();
    const wchar_t* pEnd = line.lastchar;
    const wchar_t* p = pEnd;
    // Looked for among the characters the search's text can take (libedit's
    // EL_BUFSIZ), not along the whole line: this runs for every key.
    const wchar_t* pFirst = pEnd - std::min<std::ptrdiff_t>(pEnd - line.buffer, 1024 + 5);
    while (p > pFirst && p[-1] != L'\n')
        --p;
    if (p == pFirst || pEnd - p < 4 || (std::wcsncmp(p, L"bck", 3) != 0 && std::wcsncmp(p, L"fwd", 3) != 0) ||
        (p[3] != L':' && p[3] != L'?'))
        return false;
    // A search that failed only fails again with more text (what it went
    // through again for every key).
    return p[3] == L'?' || pEnd - (p + 4) >= kSearchLength || p - 1 - line.buffer > kSearchedLine;
}

void SessionSignals::Install()
{
    if (g_afdWake[0] < 0 && ::pipe2(g_afdWake, O_CLOEXEC | O_NONBLOCK) != 0)
        g_afdWake[0] = g_afdWake[1] = -1;
    Handle(SIGWINCH);
    Handle(SIGTSTP);
    Handle(SIGCONT);
    std::signal(SIGINT, SIG_IGN);
}

int SessionSignals::WakeDescriptor()
{
    return g_afdWake[0];
}

void SessionSignals::Drain()
{
    char buffer[64];
    while (g_afdWake[0] >= 0 && ::read(g_afdWake[0], buffer, sizeof buffer) > 0)
    {
    }
}

bool SessionSignals::Take(int nSignal)
{
    volatile std::sig_atomic_t& bNoted = nSignal == SIGWINCH  ? g_bResized
                                         : nSignal == SIGTSTP ? g_bStopAsked
                                                              : g_bContinued;
    const bool bWas = bNoted != 0;
    bNoted = 0;
    return bWas;
}

void SessionSignals::StopAsJob()
{
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    Handle(SIGTSTP);
}

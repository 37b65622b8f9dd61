#include "LineEditor.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <type_traits>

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
    load(g_el.pfnInit, "el_init");
    load(g_el.pfnEnd, "el_end");
    load(g_el.pfnSet, "el_set");
    load(g_el.pfnGet, "el_get");
    load(g_el.pfnGets, "el_gets");
    load(g_el.pfnWLine, "el_wline");
    load(g_el.pfnInsertStr, "el_insertstr");
    load(g_el.pfnSource, "el_source");
    load(g_el.pfnResize, "el_resize");
    load(g_el.pfnCursor, "el_cursor");
    load(g_el.pfnHistoryInit, "history_init");
    load(g_el.pfnHistoryEnd, "history_end");
    load(g_el.pfnHistory, "history");
    if (!bComplete)
        std::fprintf(stderr, "orvane-cli: the line editor lacks a function\n");
    return bComplete;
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

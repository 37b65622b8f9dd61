// The binding to libedit: the library loaded when a session starts, the keys
// read from the terminal for it (with the ways around its faults), and the
// signals a session handles noted so that the session acts on them between
// two keys.
#ifndef ORVANECLI_LINEEDITOR_H
#define ORVANECLI_LINEEDITOR_H

#include <histedit.h>

#include <string>
#include <vector>

class CLineEditor
{
public:
    // The session's side: where the keys come from and what the keys
    // bound by the session do (libedit's CC_ codes).
    class IClient
    {
    public:
        // Whether the prompt is drawn yet (see Prompt in LineEditor.cpp).
        virtual bool ShowsPrompt() const = 0;
        // As libedit's EL_GETCFN: 1 with a character, 0 at the end, -1 on an error.
        virtual int ReadChar(wchar_t* pwc) = 0;
        virtual unsigned char OnInterrupt() = 0; // Ctrl+C
        virtual unsigned char OnSuspend() = 0;   // Ctrl+Z
        virtual unsigned char OnComplete() = 0;  // Tab
        virtual unsigned char OnEnd() = 0;       // Ctrl+D in vi's command mode

    protected:
        ~IClient() = default;
    };

    CLineEditor() = default;
    ~CLineEditor() { Close(); }
    CLineEditor(const CLineEditor&) = delete;
    CLineEditor& operator=(const CLineEditor&) = delete;

    // Loads libedit; false, with a message, when it cannot be loaded.
    static bool Load();
    // The editor for a session on the terminal of the standard streams,
    // with the lines of earlier sessions as its history and the user's
    // ~/.editrc; Load must have succeeded.
    void Open(IClient& client, const char* pszPrompt, const std::vector<std::string>& vecHistory,
              int nHistoryLines);
    // The terminal as it was before the editor had it.
    void Close();

    // The next line (see el_gets); nullptr at the end.
    const char* ReadLine(int& nCount);
    void AddToHistory(const std::string& strLine);

    const LineInfoW& Line() const;
    void MoveCursor(int nCharacters);
    void Insert(const char* pszText);
    // The line drawn again from the cursor's row.
    void Redraw();
    // The terminal's size taken again.
    void TakeSize();

    const char* Prompt() const { return m_pszPrompt; }

    // The next key from the terminal for the editor, as EL_GETCFN gives it
    // (1, 0 at the end, -1 on an error), or kWoken when a signal that the
    // session handles (SessionSignals) came first. Ctrl+C drops the keys
    // still waiting, and it is given again when the editor passed over it.
    static constexpr int kWoken = 2;
    int NextKey(wchar_t* pwc);
    // The session acted on Ctrl+C.
    void InterruptTaken() { m_wcAgain = 0; }

private:
    enum class EInput
    {
        None,
        Some,
        End,
        Error
    };
    // Reads what the terminal has: waits for it in ReadInput.
    EInput ReadInput();
    void TakeWaitingInput();
    // Whether an incremental search takes no more text: it failed, or it has
    // as much as it takes.
    bool IsSearchFull() const;

    EditLine* m_pEditLine = nullptr;
    History* m_pHistory = nullptr;
    const char* m_pszPrompt = "";
    std::string m_strBytes; // read, handed to the editor up to m_nByte
    std::size_t m_nByte = 0;
    wchar_t m_wcLast = 0;  // the last key handed to the editor
    wchar_t m_wcAgain = 0; // Ctrl+C or Ctrl+D handed to the editor, until it acts on it
    int m_nAgain = 0;      // how often it was given again
};

// The signals a session handles are only noted in their handlers (SIGINT
// is ignored: Ctrl+C reaches the editor as a key, and while a line is
// evaluated it must not end the session).
namespace SessionSignals
{
void Install();
// Readable once a handled signal has arrived.
int WakeDescriptor();
// Empties the descriptor above.
void Drain();
// Whether the signal (SIGWINCH, SIGTSTP or SIGCONT) arrived since the last
// look; the note is cleared.
bool Take(int nSignal);
// Stops the process as a shell's job control expects (SIGTSTP with its
// default action), handling SIGTSTP again when it goes on.
void StopAsJob();
} // namespace SessionSignals

#endif // ORVANECLI_LINEEDITOR_H

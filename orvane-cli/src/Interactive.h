// orvane-cli on a terminal: a prompt, line editing and recall (libedit) with
// the history kept between sessions, completion of names and commands, a
// caret under an error, hints, and the commands.
#ifndef ORVANECLI_INTERACTIVE_H
#define ORVANECLI_INTERACTIVE_H

#include "HistoryFile.h"
#include "LineEditor.h"

#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

class CEvaluator;
class COrvaneParser;
class CLocaleText;
class COutput;
namespace OrvaneText
{
struct SOutcome;
}

class CInteractiveSession : private CLineEditor::IClient
{
public:
    CInteractiveSession(CEvaluator& evaluator, const CLocaleText& text, COutput& output);
    // Runs until Ctrl+D on an empty line or :quit; false, with a message,
    // when the line editor cannot be loaded.
    bool Run();

    // What Tab offers for the name strWord: function names with their
    // opening parenthesis, then variable names, each once.
    std::vector<std::string> Completions(std::string_view strWord) const;
    // What Tab offers at the end of strTyped, a command line being typed
    // (":he", ":help f"): the whole words that fit.
    static std::vector<std::string> CommandCompletions(std::string_view strTyped);

private:
    // The line editor's side of the keys.
    bool ShowsPrompt() const override { return m_bRawKnown; }
    int ReadChar(wchar_t* pwc) override;
    unsigned char OnInterrupt() override;
    unsigned char OnSuspend() override;
    unsigned char OnComplete() override;
    unsigned char OnEnd() override;

    // Work that needs the editor's cursor at the end of the line: a key asks
    // for it, the editor moves the cursor there, and it is done before the
    // next key is read.
    enum class EPending
    {
        None,
        Interrupt,      // Ctrl+C: the line is dropped
        InterruptReady, // its key goes back to the editor once more
        Suspend,        // Ctrl+Z: the job stops
        List,           // the completions are listed below the line
    };
    unsigned char AtEndOfLine(EPending pending);
    void RestoreCursorAndRedraw();
    void HandleSignals();
    void Resize();
    void Suspend();

    void Evaluate(std::string_view strLine);
    // :plot: the expression, or the last one evaluated, at the terminal's size.
    void PlotCommand(std::string_view strExpression);
    // The lines after the result line that help a newcomer.
    void Hints(std::string_view strLine, const OrvaneText::SOutcome& outcome);
    // False for :quit.
    bool Command(std::string_view strCommand);
    void ListAnswers();
    void ListVariables();
    void ListFunctions();
    void Print(std::string_view strUtf8Text);
    // Typed bytes (locale encoding) as UTF-8, for quoting them in Print.
    std::string Typed(std::string_view bytes) const;

    CEvaluator& m_evaluator;
    COrvaneParser& m_parser;
    const CLocaleText& m_text;
    COutput& m_output;
    CHistoryFile m_history;
    std::string m_strLastEntered;
    std::string m_strLastExpression; // the last line evaluated, for :plot alone
    bool m_bAllReadings = false;

    CLineEditor m_editor;
    termios m_cooked{};       // the terminal as the session found it
    termios m_raw{};          // as the editor set it for this line
    bool m_bRawKnown = false; // the first key of the line was awaited
    int m_nColumns = 80;      // the width the editor last drew the line for
    EPending m_pending = EPending::None;
    int m_nAfterCursor = 0; // characters after the cursor before it moved to the end
    std::vector<std::string> m_vecListing;
    bool m_bInterrupted = false;
};

#endif // ORVANECLI_INTERACTIVE_H

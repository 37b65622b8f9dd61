// orvane-cli on a terminal: a prompt, line editing and recall (libedit),
// completion of names, a caret under an error, and the commands.
#ifndef ORVANECLI_INTERACTIVE_H
#define ORVANECLI_INTERACTIVE_H

#include <string>
#include <string_view>
#include <vector>

class CEvaluator;
class COrvaneParser;
class CLocaleText;
class COutput;

class CInteractiveSession
{
public:
    CInteractiveSession(CEvaluator& evaluator, const CLocaleText& text, COutput& output);
    // Runs until Ctrl+D on an empty line or :quit; false, with a message,
    // when the line editor cannot be loaded.
    bool Run();

    // What Tab offers for the name strWord: function names with their
    // opening parenthesis, then variable names, each once.
    std::vector<std::string> Completions(std::string_view strWord) const;

private:
    void Evaluate(std::string_view strLine);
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
};

#endif // ORVANECLI_INTERACTIVE_H

// The one engine of a run: each expression, given in the locale's encoding,
// evaluated and its line written in the chosen format.
#ifndef ORVANECLI_EVALUATOR_H
#define ORVANECLI_EVALUATOR_H

#include "Formats.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneText/ResultText.h>

#include <string>
#include <string_view>

class CLocaleText;
class COutput;

class CEvaluator
{
public:
    CEvaluator(const CLocaleText& text, COutput& output, EFormat format)
        : m_text(text), m_output(output), m_format(format)
    {
    }

    struct SResult
    {
        std::u32string expression; // as the user gave it
        OrvaneText::SOutcome outcome;
    };
    // With bWithReading the outcome holds the reading of the expression.
    SResult Evaluate(std::string_view bytes, bool bWithReading = false);
    // The result's line; a warning that the format leaves out goes to
    // standard error, after what is written so far.
    void Write(const SResult& result);
    void Line(std::string_view bytes) { Write(Evaluate(bytes)); }
    // The line for an input line of blanks only, which is not evaluated.
    void Blank();

    bool AnyError() const { return m_bAnyError; }
    COrvaneParser& Parser() { return m_parser; }

private:
    const CLocaleText& m_text;
    COutput& m_output;
    EFormat m_format;
    COrvaneParser m_parser;
    std::string m_strSideNote;
    bool m_bAnyError = false;
};

#endif // ORVANECLI_EVALUATOR_H

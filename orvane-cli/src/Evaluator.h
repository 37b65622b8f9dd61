// The one engine of a run: each expression, given in the locale's encoding,
// evaluated and its line written in the chosen format.
#ifndef ORVANECLI_EVALUATOR_H
#define ORVANECLI_EVALUATOR_H

#include "Formats.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneText/ResultText.h>

#include <cstddef>
#include <string>
#include <string_view>

class CLocaleText;
class COutput;

class CEvaluator
{
public:
    // The engine keeps the newest nAnswers answers (all for 0), so that a
    // long run holds flat memory.
    CEvaluator(const CLocaleText& text, COutput& output, EFormat format, std::size_t nAnswers)
        : m_text(text), m_output(output), m_formatter(format, text), m_nAnswers(nAnswers),
          m_bWithReadings(format == EFormat::Json)
    {
    }

    struct SResult
    {
        std::u32string expression; // as the user gave it
        OrvaneText::SOutcome outcome;
    };
    SResult Evaluate(std::string_view bytes);
    // The result's line; a warning that the format leaves out goes to
    // standard error, after what is written so far.
    void Write(const SResult& result);
    void Line(std::string_view bytes) { Write(Evaluate(bytes)); }
    // The line for an input line of blanks only, which is not evaluated.
    void Blank();

    // Whether each evaluation also gives its reading (in the same pass);
    // from the start for the JSON format only.
    void WithReadings(bool bWithReadings) { m_bWithReadings = bWithReadings; }

    bool AnyError() const { return m_bAnyError; }
    COrvaneParser& Parser() { return m_parser; }

private:
    const CLocaleText& m_text;
    COutput& m_output;
    CFormatter m_formatter;
    std::size_t m_nAnswers;
    bool m_bWithReadings;
    COrvaneParser m_parser;
    std::string m_strSideNote;
    bool m_bAnyError = false;
};

#endif // ORVANECLI_EVALUATOR_H

// The four ways orvane-cli prints the outcome of one expression.
#ifndef ORVANECLI_FORMATS_H
#define ORVANECLI_FORMATS_H

#include <OrvaneText/ResultText.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CLocaleText;

enum class EFormat
{
    Text,  // the window's result line
    Value, // the same with the panels' ungrouped value text
    Exact, // the shortest decimal that reads back to the same double
    Json,  // one JSON object per expression
};

std::optional<EFormat> ParseFormat(std::string_view strName);

// Writes the lines of one format, reusing its buffers from line to line.
class CFormatter
{
public:
    CFormatter(EFormat format, const CLocaleText& text);
    ~CFormatter();
    CFormatter(const CFormatter&) = delete;
    CFormatter& operator=(const CFormatter&) = delete;

    EFormat Format() const { return m_format; }

    // The output line, without its line end, in the output encoding; valid
    // until the next call. A value's warnings, which the exact format leaves
    // out so that its line can be read back, are put into strSideNote for
    // standard error.
    std::string_view Line(std::u32string_view expression, const OrvaneText::SOutcome& outcome,
                          std::string& strSideNote);

private:
    class CJsonWriter;

    EFormat m_format;
    const CLocaleText& m_text;
    std::string m_strLine;
    std::unique_ptr<CJsonWriter> m_pJson;
};

// The line for an input line of blanks only, which is not evaluated.
std::string_view BlankLine(EFormat format);

#endif // ORVANECLI_FORMATS_H

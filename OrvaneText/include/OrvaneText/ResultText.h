// What a front end shows for one evaluation: the result line of the window,
// the panels' value texts and the parts of an outcome that scripts read.
// Every text here is UTF-8.
#ifndef ORVANETEXT_RESULTTEXT_H
#define ORVANETEXT_RESULTTEXT_H

#include <OrvaneText/Reading.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

class COrvaneParser;
class COrvaneExpression;

namespace OrvaneText
{

// "%.8f" with the point whatever the locale, trailing zeros cut, point kept:
// the panels' text of a value ("1099511627776.", "0.33333333", "inf").
std::string ValueText(double dValue);
std::string TrimTrailingZeros(std::string_view strText);
// Integer digits grouped by threes with a blank ("1 099 511 627 776.").
std::string GroupThousands(std::string_view strText);
// The fewest significant digits that the engine reads back to the same
// double, written out without grouping or exponent ("0.3333333333333333",
// "-0", "1" and 100 zeros for 1e100); a value that is not finite gives its
// ValueText.
std::string ExactText(double dValue);
// Adds the warnings about a value that the engine does not give: a value
// that is not finite, and one that is not zero but whose value text
// (strValueText, its ValueText) shows only zeros.
void AddValueWarnings(std::vector<std::string>& vecWarnings, double dValue, std::string_view strValueText);
// The result line of a value: its text, then each warning after " ; ".
std::string ResultLine(std::string_view strValueText, std::span<const std::string> warnings);

// The outcome of one evaluation of a line the user typed.
struct SOutcome
{
    std::string strLine; // the window's result line after Calculate

    bool bValue = false; // a value (warnings included), not an error
    double dValue = 0;
    // In their order on the line: the engine's ("Warning: 0^0 replaced by 1"),
    // a value that is not finite or that the value text shows as 0, the
    // ignored text ("Warning: text ignored ('x')").
    std::vector<std::string> vecWarnings;
    // How the engine read the line, its grouping made explicit ("(-2) ^ 2");
    // empty after an error or when it was not asked for.
    std::string strReading;

    bool bIgnored = false;      // input the evaluation did not use, and is flagged
    long lIgnoredPos = 0;       // in code points of the line
    std::string strIgnoredText; // blanks trimmed, not cut

    bool bError = false;   // an engine error or the unknown failure
    bool bUnknown = false; // the failure that is not one of the engine's errors
    int nErrorNumber = 0;
    std::string strFamily; // "Syntax", "Mathematic", ..., "Parser"
    std::string strMessage;
    long lErrorPos = 0; // in code points of the line
};

// Evaluates the line (code points as the user typed them) on the engine,
// converting it to the code page as the window does, and describes the
// outcome. Never throws an engine error. With bWithReading the evaluation
// also writes the line's reading, in the same pass.
SOutcome EvaluateLine(COrvaneParser& parser, std::u32string_view line, bool bWithReading = false);
// The same outcome, its reading included, evaluated without effects on the
// engine: its answers, variables and last warning stay as they were.
SOutcome PreviewLine(COrvaneParser& parser, std::u32string_view line);
// The outcome of one evaluation of a compiled expression, made from the line
// (code points as typed) converted to the code page; no reading.
SOutcome EvaluateExpression(COrvaneExpression& expression, std::u32string_view line);

} // namespace OrvaneText

#endif // ORVANETEXT_RESULTTEXT_H

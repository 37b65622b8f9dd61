/*
 * Turns one typed line into an outcome of UTF-8 texts, and a double into the forms a front end
 * shows. EvaluateLine and PreviewLine differ only in the engine call they hand to Describe, which
 * converts the line to the code page, runs the call, and then either gathers the warnings and
 * builds the result line or fills in the error. Each code point becomes one byte, so the engine's
 * positions index the typed line directly. A value's text is trimmed before it is grouped.
 */
#include "ResultText.h"

#include "CodePage.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace OrvaneText
{
namespace
{
// Ignored text longer than this many characters is cut and marked "...".
constexpr std::size_t nIgnoredShown = 24;

bool IsEngineBlank(char32_t ch)
{
    return ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\v' || ch == U'\f' || ch == U'\r';
}

// "%.8f" needs at most 309 integer digits, a sign, a point and 8 decimals.
std::string FixedText(double dValue, int nPrecision)
{
    // The result's error code is not looked at, so the text has to fit: the largest negative
    // double takes 311 characters besides its decimals, which leaves room for a precision of up to
    // 89.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue,
                                      std::chars_format::fixed, nPrecision);
    return std::string(buffer.data(), result.ptr);
}

void SetError(SOutcome& outcome, const char* pszFamily, COrvaneParserException& e)
{
    outcome.bError = true;
    outcome.nErrorNumber = static_cast<int>(e.GetExceptionNumber());
    outcome.strFamily = pszFamily;
    // The engine's message is in the code page and has to be converted before it joins the UTF-8
    // line.
    outcome.strMessage = CodePageToUtf8(e.GetMessage());
    outcome.lErrorPos = e.GetErrorPos();
    outcome.strLine =
        outcome.strFamily + " error " + std::to_string(outcome.nErrorNumber) + " : " + outcome.strMessage;
}

// The ignored input the engine reports, read from the line as typed and
// trimmed of the engine's blanks.
void SetIgnored(SOutcome& outcome, long lPos, long lLength, std::u32string_view line)
{
    // A length of 0 means nothing was ignored. The start must lie inside the line, because it is
    // used as an index below; the end is only clipped.
    if (lPos < 0 || lLength <= 0 ||
        static_cast<std::size_t>(lPos) >= line.size())
        return;
    std::size_t nFirst = static_cast<std::size_t>(lPos);
    std::size_t nEnd = std::min(line.size(), nFirst + static_cast<std::size_t>(lLength));
    while (nFirst < nEnd && IsEngineBlank(line[nFirst]))
        ++nFirst;
    while (nEnd > nFirst && IsEngineBlank(line[nEnd - 1]))
        --nEnd;
    // Nothing but blanks was left over, which is not worth a warning.
    if (nFirst == nEnd)
        return;
    const std::u32string_view text = line.substr(nFirst, nEnd - nFirst);
    outcome.bIgnored = true;
    outcome.lIgnoredPos = static_cast<long>(nFirst);
    outcome.strIgnoredText = EncodeUtf8(text);
    // Cut by code points before encoding, so no UTF-8 sequence is split. Only the warning is
    // shortened; strIgnoredText keeps the whole text.
    std::string strShown = text.size() > nIgnoredShown ? EncodeUtf8(text.substr(0, nIgnoredShown)) + "..."
                                                       : outcome.strIgnoredText;
    outcome.vecWarnings.push_back("Warning: text ignored ('" + strShown + "')");
}
} // namespace

std::string ValueText(double dValue)
{
    return TrimTrailingZeros(FixedText(dValue, 8));
}

std::string TrimTrailingZeros(std::string_view strText)
{
    // Without a point the zeros at the end are part of the number: "100" must not become "1".
    if (strText.find('.') == std::string_view::npos)
        return std::string(strText);
    std::size_t nKept = strText.size();
    // The point itself ends the loop, so "0.50000000" gives "0.5" and "2.00000000" gives "2.".
    while (nKept > 0 && strText[nKept - 1] == '0')
        --nKept;
    return std::string(strText.substr(0, nKept));
}

std::string GroupThousands(std::string_view strText)
{
    std::size_t nPoint = strText.find('.');
    if (nPoint == std::string_view::npos)
        nPoint = strText.size();
    // Only the digits are grouped: a leading sign never gets a blank after it.
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    std::size_t nFirstDigit = 0;
    while (nFirstDigit < nPoint && !isDigit(strText[nFirstDigit]))
        ++nFirstDigit;
    for (std::size_t i = nFirstDigit; i < nPoint; ++i)
        if (!isDigit(strText[i]))
            return std::string(strText); // inf, nan and the like pass unchanged
    std::string strResult(strText.substr(0, nFirstDigit));
    for (std::size_t i = nFirstDigit; i < nPoint; ++i)
    {
        // A blank goes where a multiple of three digits remains before the point. In "1234567."
        // the point is at 7, so blanks precede indexes 1 and 4: "1 234 567.". The first digit is
        // excluded, or "123." would start with a blank.
        if (i > nFirstDigit && (nPoint - i) % 3 == 0)
            strResult += ' ';
        strResult += strText[i];
    }
    strResult += strText.substr(nPoint);
    return strResult;
}

std::string ExactText(double dValue)
{
    if (!std::isfinite(dValue))
        return ValueText(dValue);
    // Without a precision, fixed form gives the shortest digits that read
    // back to the same double.
    std::array<char, 400> buffer;
    // The longest texts come from the tiniest values: "0." and 324 decimals, 327 characters with a
    // sign, so the buffer suffices.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

namespace
{
// The outcome of one evaluation: fEvaluate takes the line in the code page
// and returns the value, storing its warning (empty for none) and ignored
// input.
template <typename Evaluation> SOutcome Describe(std::u32string_view line, Evaluation fEvaluate)
{
    SOutcome outcome;
    try
    {
        // Inside the try, so that a failure of the conversion also ends as an outcome.
        const std::string strExpression = ToCodePage(line);
        std::string strWarning;
        long lIgnoredPos = 0;
        long lIgnoredLength = 0;
        outcome.dValue = fEvaluate(strExpression, strWarning, lIgnoredPos, lIgnoredLength);
        outcome.bValue = true;
        // The engine's warning goes in before the one SetIgnored adds, and the line is built after
        // both. "0^0 12" gives "1. ; Warning: 0^0 replaced by 1 ; Warning: text ignored ('12')".
        if (!strWarning.empty())
            outcome.vecWarnings.push_back(CodePageToUtf8(strWarning));
        SetIgnored(outcome, lIgnoredPos, lIgnoredLength, line);
        outcome.strLine = GroupThousands(ValueText(outcome.dValue));
        for (const std::string& strWarning : outcome.vecWarnings)
            outcome.strLine += " ; " + strWarning;
        return outcome;
    }
    catch (CSyntaxException e)
    {
        SetError(outcome, "Syntax", e);
    }
    catch (CMathematicException e)
    {
        SetError(outcome, "Mathematic", e);
    }
    catch (CFunctionException e)
    {
        SetError(outcome, "Function", e);
    }
    catch (CParameterException e)
    {
        SetError(outcome, "Parameter", e);
    }
    catch (CVariableException e)
    {
        SetError(outcome, "Variable", e);
    }
    catch (CDomainException e)
    {
        SetError(outcome, "Domain", e);
    }
    catch (CParserException e)
    {
        SetError(outcome, "Parser", e);
    }
    catch (...)
    {
        // Also reached by failures after the value was stored, such as running out of memory, so
        // the half-filled outcome is discarded first.
        outcome = SOutcome();
        outcome.bError = true;
        outcome.bUnknown = true;
        outcome.strMessage = "Unknown parser internal error";
        outcome.strLine = outcome.strMessage;
    }
    return outcome;
}
} // namespace

SOutcome EvaluateLine(COrvaneParser& parser, std::u32string_view line)
{
    return Describe(line, [&parser](const std::string& strExpression, std::string& strWarning, long& lIgnoredPos,
                                     long& lIgnoredLength) {
        const double dValue = parser.Evaluate(strExpression);
        // The engine keeps its findings as state, so they are read after Evaluate and before any
        // other call can replace them. Without a warning the string stays empty, as Describe
        // expects.
        if (parser.HasWarning())
            strWarning = parser.GetWarningMsg();
        parser.GetIgnoredInput(lIgnoredPos, lIgnoredLength);
        return dValue;
    });
}

SOutcome PreviewLine(COrvaneParser& parser, std::u32string_view line)
{
    return Describe(line, [&parser](const std::string& strExpression, std::string& strWarning, long& lIgnoredPos,
                                     long& lIgnoredLength) {
        // The findings come back through the arguments; asking the engine here would give those of
        // its last real evaluation.
        return parser.EvaluateWithoutEffects(strExpression, strWarning, lIgnoredPos, lIgnoredLength);
    });
}

} // namespace OrvaneText

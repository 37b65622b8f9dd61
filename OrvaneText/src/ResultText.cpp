/*
 * Turns one typed line into an SOutcome holding the value, warnings, ignored text and reading, or
 * an error, with the line to show already composed. The three evaluation functions at the end
 * differ only in the callable they hand to Describe, which converts the line to the code page,
 * runs the callable and either formats the value or maps the exception. The engine's positions
 * count bytes of the converted line, yet they index the UTF-32 line directly, so the conversion
 * has to give one byte per character. Text coming back from the engine is in the code page and
 * becomes UTF-8 before it is stored.
 */
#include <OrvaneText/ResultText.h>

#include <OrvaneText/Blanks.h>
#include <OrvaneText/CodePage.h>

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

// "%.8f" needs at most 309 integer digits, a sign, a point and 8 decimals.
std::string FixedText(double dValue, int nPrecision)
{
    // At precision 8 the longest text is 309 + 1 + 1 + 8 = 319 characters; the buffer holds the
    // largest double up to precision 89.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue,
                                      std::chars_format::fixed, nPrecision);
    // to_chars writes no terminating NUL, so the length comes from result.ptr, one past the last
    // character.
    return std::string(buffer.data(), result.ptr);
}

// The shortest digits that read back to the same double, in scientific form
// ("1.3929555690985384e-24").
std::string ShortestScientific(double dValue)
{
    // The longest text has a sign, 17 digits, a point, 'e', the exponent's sign and 3 exponent
    // digits: 24 characters.
    std::array<char, 32> buffer;
    // to_chars ignores the locale, so the point is '.' everywhere, which ExactText relies on when
    // it strips it.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue, std::chars_format::scientific);
    return std::string(buffer.data(), result.ptr);
}

// The engine quotes a character it does not expect as its byte of the code
// page, which may stand for another character than the one typed (a '?' for
// one the code page lacks, 0xA0 for a narrow no-break or thin space): quote
// the one typed.
void QuoteTypedCharacter(SOutcome& outcome, std::u32string_view line, const std::string& strExpression)
{
    // Error positions count from 1 here, so a position below 1 points at no character.
    if (outcome.nErrorNumber != COrvaneParserException::ERR_UNEXPECTED_CHARACTER || outcome.lErrorPos < 1)
        return;
    const std::size_t nChar = static_cast<std::size_t>(outcome.lErrorPos - 1);
    // One index serves both strings: the typed character and the byte made from it stand at the
    // same place.
    if (nChar >= line.size() || nChar >= strExpression.size())
        return;
    const std::string strByte = CodePageToUtf8(strExpression.substr(nChar, 1));
    const std::string strTyped = EncodeUtf8(line.substr(nChar, 1));
    if (strByte == strTyped)
        return;
    // The message is already UTF-8, so the byte is searched for in UTF-8 too. The quotes keep the
    // same character elsewhere in the message from matching, and the + 1 below steps over the
    // opening quote so that both quotes stay.
    const std::size_t nQuote = outcome.strMessage.rfind("'" + strByte + "'");
    if (nQuote != std::string::npos)
        outcome.strMessage.replace(nQuote + 1, strByte.size(), strTyped);
}

// The order matters: QuoteTypedCharacter reads the number, message and position set before it, and
// strLine is composed last so that it carries the corrected message.
void SetError(SOutcome& outcome, const char* pszFamily, COrvaneParserException& e, std::u32string_view line,
              const std::string& strExpression)
{
    outcome.bError = true;
    outcome.nErrorNumber = static_cast<int>(e.GetExceptionNumber());
    outcome.strFamily = pszFamily;
    outcome.strMessage = CodePageToUtf8(e.GetMessage());
    outcome.lErrorPos = e.GetErrorPos();
    QuoteTypedCharacter(outcome, line, strExpression);
    outcome.strLine =
        outcome.strFamily + " error " + std::to_string(outcome.nErrorNumber) + " : " + outcome.strMessage;
}

// The ignored input the engine reports, read from the line as typed and
// trimmed of the engine's blanks.
void SetIgnored(SOutcome& outcome, long lPos, long lLength, std::u32string_view line)
{
    // This position counts from 0, unlike an error position. A length of 0, the value Describe
    // starts with, means nothing was ignored.
    if (lPos < 0 || lLength <= 0 || static_cast<std::size_t>(lPos) >= line.size())
        return;
    std::size_t nFirst = static_cast<std::size_t>(lPos);
    std::size_t nEnd = std::min(line.size(), nFirst + static_cast<std::size_t>(lLength));
    while (nFirst < nEnd && IsEngineBlank(line[nFirst]))
        ++nFirst;
    while (nEnd > nFirst && IsEngineBlank(line[nEnd - 1]))
        --nEnd;
    // Ignored text made of blanks alone gives no warning and leaves bIgnored unset.
    if (nFirst == nEnd)
        return;
    const std::u32string_view text = line.substr(nFirst, nEnd - nFirst);
    outcome.bIgnored = true;
    // The position stored is that of the first character left after trimming, so it matches
    // strIgnoredText.
    outcome.lIgnoredPos = static_cast<long>(nFirst);
    outcome.strIgnoredText = EncodeUtf8(text);
    // The cut is made on code points before encoding, so it cannot split a UTF-8 sequence. With 25
    // characters the warning shows 24 and "...", while strIgnoredText keeps all 25.
    std::string strShown = text.size() > nIgnoredShown ? EncodeUtf8(text.substr(0, nIgnoredShown)) + "..."
                                                       : outcome.strIgnoredText;
    outcome.vecWarnings.push_back("Warning: text ignored ('" + strShown + "')");
}
} // namespace

// Rounds to 8 decimals, then trims: 0.5 becomes "0.50000000" and then "0.5". A tiny value can lose
// all its digits here, which AddValueWarnings detects.
std::string ValueText(double dValue)
{
    return TrimTrailingZeros(FixedText(dValue, 8));
}

std::string TrimTrailingZeros(std::string_view strText)
{
    // Without a point the final zeros belong to the whole part: "100" must not become "1".
    if (strText.find('.') == std::string_view::npos)
        return std::string(strText);
    std::size_t nKept = strText.size();
    while (nKept > 0 && strText[nKept - 1] == '0')
        --nKept;
    return std::string(strText.substr(0, nKept));
}

// Puts a blank between groups of three digits in the whole part only: "1234567.5" has its point at
// 7, so blanks go before indexes 1 and 4, giving "1 234 567.5".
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
        // The first test matters when the digit count is a multiple of 3: "-123456" would
        // otherwise become "- 123 456".
        if (i > nFirstDigit && (nPoint - i) % 3 == 0)
            strResult += ' ';
        strResult += strText[i];
    }
    // Without a point nPoint is the text's length, and this appends nothing.
    strResult += strText.substr(nPoint);
    return strResult;
}

// Writes a double in full without rounding it to 8 decimals, by moving the point in its shortest
// scientific form.
std::string ExactText(double dValue)
{
    // The text of an infinity or a NaN has no exponent, and std::stoi below would throw on it.
    if (!std::isfinite(dValue))
        return ValueText(dValue);
    // The shortest digits come in scientific form, "d.ddde-XX"; they are
    // written out in full, the point where the exponent puts it.
    const std::string strScientific = ShortestScientific(dValue);
    const std::size_t nE = strScientific.find('e');
    const int nExponent = std::stoi(strScientific.substr(nE + 1));
    const bool bNegative = strScientific.front() == '-';
    // The digits without sign or point: "-1.25e+02" gives "125" with exponent 2.
    std::string strDigits;
    for (std::size_t i = bNegative ? 1 : 0; i < nE; ++i)
        if (strScientific[i] != '.')
            strDigits += strScientific[i];
    const int nDigits = static_cast<int>(strDigits.size());

    std::string strText = bNegative ? "-" : "";
    if (nExponent < 0)
    {
        strText += "0.";
        // The first digit stands at decimal place -nExponent: for 1.25e-03 two zeros go in
        // between, giving "0.00125".
        strText.append(static_cast<std::size_t>(-nExponent - 1), '0');
        strText += strDigits;
    }
    else if (nExponent + 1 >= nDigits)
    {
        strText += strDigits;
        // Zeros fill up to the units: 1.2e+03 has 2 digits and needs 4, giving "1200". Zero
        // itself, "0e+00", comes out as "0".
        strText.append(static_cast<std::size_t>(nExponent + 1 - nDigits), '0');
    }
    else
    {
        // More digits than the whole part needs, so at least one follows the point: 1.25e+01 gives
        // "12.5".
        strText += strDigits.substr(0, static_cast<std::size_t>(nExponent) + 1);
        strText += '.';
        strText += strDigits.substr(static_cast<std::size_t>(nExponent) + 1);
    }
    return strText;
}

// Warns when the text shown hides the value: 1e-9 is all zeros at 8 decimals, so the warning
// quotes it as 1e-09. A true zero, of either sign, gives no warning.
void AddValueWarnings(std::vector<std::string>& vecWarnings, double dValue, std::string_view strValueText)
{
    if (!std::isfinite(dValue))
        vecWarnings.push_back("Warning: the result is not a finite number");
    else if (dValue != 0 && strValueText.find_first_not_of("-0.") == std::string_view::npos)
        vecWarnings.push_back("Warning: the value " + ShortestScientific(dValue) + " is shown as 0");
}

std::string ResultLine(std::string_view strValueText, std::span<const std::string> warnings)
{
    std::size_t nSize = strValueText.size();
    // The 3 is the length of the " ; " separator appended below.
    for (const std::string& strWarning : warnings)
        nSize += 3 + strWarning.size();
    std::string strLine;
    strLine.reserve(nSize);
    strLine += strValueText;
    for (const std::string& strWarning : warnings)
    {
        strLine += " ; ";
        strLine += strWarning;
    }
    return strLine;
}

namespace
{
// The outcome of one evaluation: fEvaluate takes the line in the code page
// and returns the value, storing its warning (empty for none), ignored input
// and reading (left empty when none is asked for).
template <typename Evaluation> SOutcome Describe(std::u32string_view line, Evaluation fEvaluate)
{
    SOutcome outcome;
    // Declared outside the try block because the handlers pass it to SetError.
    std::string strExpression;
    try
    {
        strExpression = ToCodePage(line);
        std::string strWarning;
        long lIgnoredPos = 0;
        long lIgnoredLength = 0;
        std::string strReading;
        outcome.dValue = fEvaluate(strExpression, strWarning, lIgnoredPos, lIgnoredLength, strReading);
        outcome.bValue = true;
        // Kept ungrouped for the zero check; the blanks are added only for strLine.
        const std::string strValueText = ValueText(outcome.dValue);
        if (!strWarning.empty())
            outcome.vecWarnings.push_back(CodePageToUtf8(strWarning));
        AddValueWarnings(outcome.vecWarnings, outcome.dValue, strValueText);
        // The warnings appear in the order they are pushed: the engine's, the value's, then the
        // ignored text. ResultLine has to come after all three.
        SetIgnored(outcome, lIgnoredPos, lIgnoredLength, line);
        outcome.strReading = CodePageToUtf8(std::move(strReading));
        outcome.strLine = ResultLine(GroupThousands(strValueText), outcome.vecWarnings);
        return outcome;
    }
    catch (CSyntaxException e)
    {
        // Each handler passes its exception as a COrvaneParserException and differs only in the
        // family name. A type with no handler of its own ends in the catch-all.
        SetError(outcome, "Syntax", e, line, strExpression);
    }
    catch (CMathematicException e)
    {
        SetError(outcome, "Mathematic", e, line, strExpression);
    }
    catch (CFunctionException e)
    {
        SetError(outcome, "Function", e, line, strExpression);
    }
    catch (CParameterException e)
    {
        SetError(outcome, "Parameter", e, line, strExpression);
    }
    catch (CVariableException e)
    {
        SetError(outcome, "Variable", e, line, strExpression);
    }
    catch (CDomainException e)
    {
        SetError(outcome, "Domain", e, line, strExpression);
    }
    catch (CParserException e)
    {
        SetError(outcome, "Parser", e, line, strExpression);
    }
    catch (...)
    {
        // The throw may come after the value or some warnings were stored, so the outcome starts
        // afresh rather than mixing them with an error.
        outcome = SOutcome();
        outcome.bError = true;
        outcome.bUnknown = true;
        outcome.strMessage = "Unknown parser internal error";
        outcome.strLine = outcome.strMessage;
    }
    return outcome;
}
} // namespace

SOutcome EvaluateLine(COrvaneParser& parser, std::u32string_view line, bool bWithReading)
{
    return Describe(line,
                    [&parser, bWithReading](const std::string& strExpression, std::string& strWarning,
                                            long& lIgnoredPos, long& lIgnoredLength, std::string& strReading)
                    {
                        // The reading is written in the same pass, when it is asked for.
                        const double dValue = bWithReading ? parser.Evaluate(strExpression, strReading)
                                                           : parser.Evaluate(strExpression);
                        // The warning and the ignored input are read after Evaluate, because they
                        // belong to the evaluation just made. If it throws, both reads are
                        // skipped.
                        if (parser.HasWarning())
                            strWarning = parser.GetWarningMsg();
                        parser.GetIgnoredInput(lIgnoredPos, lIgnoredLength);
                        return dValue;
                    });
}

// Takes the warning and the ignored input from the call's own output arguments instead of asking
// the parser afterwards, and requests the reading each time.
SOutcome PreviewLine(COrvaneParser& parser, std::u32string_view line)
{
    return Describe(line,
                    [&parser](const std::string& strExpression, std::string& strWarning, long& lIgnoredPos,
                              long& lIgnoredLength, std::string& strReading)
                    {
                        return parser.EvaluateWithoutEffects(strExpression, strWarning, lIgnoredPos,
                                                             lIgnoredLength, &strReading);
                    });
}

// The engine does not receive the line here: it serves only to quote the mistyped character and
// the ignored text. It must therefore be the text that the expression's positions refer to. The
// reading stays empty.
SOutcome EvaluateExpression(COrvaneExpression& expression, std::u32string_view line)
{
    return Describe(line,
                    [&expression](const std::string&, std::string& strWarning, long& lIgnoredPos,
                                  long& lIgnoredLength, std::string&)
                    {
                        const double dValue = expression.Evaluate();
                        if (expression.HasWarning())
                            strWarning = expression.GetWarningMsg();
                        expression.GetIgnoredInput(lIgnoredPos, lIgnoredLength);
                        return dValue;
                    });
}

} // namespace OrvaneText

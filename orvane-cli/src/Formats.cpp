#include "Formats.h"

#include "LocaleText.h"

#include <OrvaneText/CodePage.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

std::optional<EFormat> ParseFormat(std::string_view strName)
{
    if (strName == "text")
        return EFormat::Text;
    if (strName == "value")
        return EFormat::Value;
    if (strName == "exact")
        return EFormat::Exact;
    if (strName == "json")
        return EFormat::Json;
    return std::nullopt;
}

std::string_view BlankLine(EFormat format)
{
    return format == EFormat::Json ? "null" : "";
}

namespace
{

// The result line with its value text ungrouped; warnings and errors as they are.
std::string ValueLine(const OrvaneText::SOutcome& outcome)
{
    if (!outcome.bValue)
        return outcome.strLine;
    return OrvaneText::ResultLine(OrvaneText::ValueText(outcome.dValue), outcome.vecWarnings);
}

// The JSON writer escapes C0 controls only; DEL and the C1 controls (which
// can only stand inside strings) are escaped too, so that no byte of the
// line moves a terminal.
std::string EscapeControls(std::string strJson)
{
    if (strJson.find_first_of("\x7F\xC2") == std::string::npos)
        return strJson;
    std::string strOut;
    strOut.reserve(strJson.size() + 16);
    for (std::size_t i = 0; i < strJson.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(strJson[i]);
        const auto cNext = i + 1 < strJson.size() ? static_cast<unsigned char>(strJson[i + 1]) : 0;
        char szEscape[8];
        if (c == 0x7F || (c == 0xC2 && cNext >= 0x80 && cNext < 0xA0))
        {
            std::snprintf(szEscape, sizeof szEscape, "\\u%04x", c == 0x7F ? c : cNext);
            strOut += szEscape;
            if (c == 0xC2)
                ++i;
        }
        else
        {
            strOut += static_cast<char>(c);
        }
    }
    return strOut;
}

std::string JsonLine(const CLocaleText& text, std::u32string_view expression,
                     const OrvaneText::SOutcome& outcome)
{
    using json = nlohmann::ordered_json; // fields in the documented order
    json object;
    object["expression"] = OrvaneText::EncodeUtf8(expression);
    object["text"] = outcome.strLine;
    if (outcome.bValue && std::isfinite(outcome.dValue))
        object["value"] = outcome.dValue;
    else
        object["value"] = nullptr;
    object["warnings"] = outcome.vecWarnings;
    if (outcome.bIgnored)
        object["ignored"] = {{"position", outcome.lIgnoredPos}, {"text", outcome.strIgnoredText}};
    else
        object["ignored"] = nullptr;
    if (outcome.bError)
    {
        json error;
        error["number"] = outcome.bUnknown ? json(nullptr) : json(outcome.nErrorNumber);
        error["family"] = outcome.strFamily.empty() ? json(nullptr) : json(outcome.strFamily);
        error["message"] = outcome.strMessage.empty() ? outcome.strLine : outcome.strMessage;
        error["position"] = outcome.lErrorPos;
        object["error"] = std::move(error);
    }
    else
    {
        object["error"] = nullptr;
    }
    // Outside UTF-8 every character is escaped, so the line is plain ASCII,
    // valid in any encoding the locale may have.
    return EscapeControls(object.dump(-1, ' ', !text.IsUtf8(), json::error_handler_t::replace));
}

} // namespace

std::string FormatOutcome(EFormat format, const CLocaleText& text, std::u32string_view expression,
                          const OrvaneText::SOutcome& outcome, std::string& strSideNote)
{
    switch (format)
    {
    case EFormat::Text:
        return text.FromUtf8(outcome.strLine);
    case EFormat::Value:
        return text.FromUtf8(ValueLine(outcome));
    case EFormat::Exact:
        if (!outcome.bValue)
            return text.FromUtf8(outcome.strLine);
        for (const std::string& strWarning : outcome.vecWarnings)
            strSideNote += text.FromUtf8(strWarning) + '\n';
        return OrvaneText::ExactText(outcome.dValue);
    case EFormat::Json:
        return JsonLine(text, expression, outcome);
    }
    return {};
}

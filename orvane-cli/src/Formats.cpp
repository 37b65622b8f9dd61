#include "Formats.h"

#include "LocaleText.h"

#include <OrvaneText/CodePage.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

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
// line moves a terminal. strOut receives the line when it needed this.
std::string_view EscapeControls(std::string_view strJson, std::string& strOut)
{
    if (std::memchr(strJson.data(), 0x7F, strJson.size()) == nullptr &&
        std::memchr(strJson.data(), 0xC2, strJson.size()) == nullptr)
        return strJson;
    strOut.clear();
    for (std::size_t i = 0; i < strJson.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(strJson[i]);
        const auto cNext = i + 1 < strJson.size() ? static_cast<unsigned char>(strJson[i + 1]) : 0;
        char szEscape[8];
        if (c == 0x7F || (c == 0xC2 && cNext >= 0x80 && cNext < 0xA0))
        {
            std::snprintf(szEscape, sizeof szEscape, "\\u%04X", c == 0x7F ? c : cNext);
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

} // namespace

// One writer and one buffer for every line. The object's field names and
// punctuation are the same on every line and are copied as they are, and so
// are the nulls and empty arrays; every other value (string, number, array,
// object) is written by the JSON writer. Letting
// the writer put out the names too, a character at a time, cost 200 ns of a
// line's 290 ns of JSON. Outside UTF-8 every character is escaped, so the
// line is plain ASCII, valid in any encoding the locale may have. Every text
// written is UTF-8 made from code points, so none is refused. (The writer's
// SSE2 scan stays off: the release Debian ships lets 0x1A to 0x1F through
// unescaped.)
class CFormatter::CJsonWriter
{
public:
    explicit CJsonWriter(const CLocaleText& text) : m_text(text), m_utf8(m_buffer), m_ascii(m_buffer) {}

    std::string_view Line(std::u32string_view expression, const OrvaneText::SOutcome& outcome)
    {
        m_buffer.Clear();
        m_bWriterUsed = false;
        if (m_text.IsUtf8())
            Write(m_utf8, expression, outcome);
        else
            Write(m_ascii, expression, outcome);
        const std::string_view strJson(m_buffer.GetString(), m_buffer.GetSize());
        // Text copied verbatim holds no DEL and no C1 control: the scan for
        // them is needed only after the writer. (7590 -> 7360 instructions a
        // JSON line on bench/cli's corpus.)
        return m_bWriterUsed ? EscapeControls(strJson, m_strEscaped) : strJson;
    }

private:
    // Text that is the same on every line, a null or an empty array included,
    // is copied as it is; the writer, reset, starts on a value only where one
    // varies. (Its nulls and empty arrays, a character at a time: 195 -> 164
    // ns a line's JSON in process on bench/cli's corpus, best of 30 passes.)
    void Raw(std::string_view str) { std::memcpy(m_buffer.Push(str.size()), str.data(), str.size()); }
    // The text before a field's value ('{' or ',', the name and ':'); the
    // writer then starts on the value.
    template <typename Writer> void Field(Writer& writer, std::string_view strLead)
    {
        Raw(strLead);
        writer.Reset(m_buffer);
    }
    template <typename Writer> void Key(Writer& writer, std::string_view strKey)
    {
        m_bWriterUsed = true;
        writer.Key(strKey.data(), static_cast<rapidjson::SizeType>(strKey.size()));
    }
    template <typename Writer> void String(Writer& writer, std::string_view str)
    {
        m_bWriterUsed = true;
        writer.String(str.data(), static_cast<rapidjson::SizeType>(str.size()));
    }

    // A field's text that JSON takes as it is (printable ASCII without '"'
    // and '\\', as most expressions, readings and result lines are) is copied
    // between quotes, tested while it is copied; for anything else the copy
    // is taken back and the caller goes through the writer. (1502 -> 1310 ns
    // a JSON line on bench/cli's corpus, medians of three runs.)
    template <typename Char> bool Verbatim(std::basic_string_view<Char> str)
    {
        using Unsigned = std::make_unsigned_t<Char>;
        char* const pStart = m_buffer.Push(str.size() + 2);
        char* const p = pStart + 1;
        *pStart = '"';
        // Controls, DEL, '"', '\\' and anything past ASCII are tested by
        // arithmetic, which the compiler runs on many characters at once.
        // (8130 -> 7910 instructions a JSON line on bench/cli's corpus.)
        unsigned uEscape = 0;
        for (std::size_t i = 0; i < str.size(); ++i)
        {
            const auto c = static_cast<Unsigned>(str[i]);
            uEscape |=
                static_cast<unsigned>(static_cast<Unsigned>(c - 0x20) >= 0x5F) | (c == '"') | (c == '\\');
            p[i] = static_cast<char>(c);
        }
        const bool bEscape = uEscape != 0;
        p[str.size()] = '"';
        if (bEscape)
            m_buffer.Pop(str.size() + 2);
        return !bEscape;
    }
    template <typename Writer> void FieldString(Writer& writer, std::string_view str)
    {
        if (Verbatim(str))
            return;
        writer.Reset(m_buffer);
        String(writer, str);
    }

    template <typename Writer>
    void Write(Writer& writer, std::u32string_view expression, const OrvaneText::SOutcome& outcome)
    {
        Raw("{\"expression\":");
        if (!Verbatim(expression))
        {
            writer.Reset(m_buffer);
            String(writer, OrvaneText::EncodeUtf8(expression));
        }
        if (outcome.bError)
            Raw(",\"reading\":null");
        else
        {
            Raw(",\"reading\":");
            FieldString(writer, outcome.strReading);
        }
        // The text format's line: what it prints as '?' is '?' here too.
        Raw(",\"text\":");
        // Text copied verbatim is plain ASCII.
        if (!Verbatim(std::string_view(outcome.strLine)))
        {
            writer.Reset(m_buffer);
            if (CLocaleText::IsPlainAscii(outcome.strLine))
                String(writer, outcome.strLine);
            else
                String(writer, m_text.PrintedAsUtf8(outcome.strLine));
        }
        if (outcome.bValue && std::isfinite(outcome.dValue))
        {
            Field(writer, ",\"value\":");
            writer.Double(outcome.dValue);
        }
        else
            Raw(",\"value\":null");
        if (outcome.vecWarnings.empty())
            Raw(",\"warnings\":[]");
        else
        {
            Field(writer, ",\"warnings\":");
            writer.StartArray();
            for (const std::string& strWarning : outcome.vecWarnings)
                String(writer, strWarning);
            writer.EndArray();
        }
        if (outcome.bIgnored)
        {
            Field(writer, ",\"ignored\":");
            writer.StartObject();
            Key(writer, "position");
            writer.Int64(outcome.lIgnoredPos);
            Key(writer, "text");
            String(writer, outcome.strIgnoredText);
            writer.EndObject();
        }
        else
            Raw(",\"ignored\":null");
        if (outcome.bError)
        {
            Field(writer, ",\"error\":");
            writer.StartObject();
            Key(writer, "number");
            if (outcome.bUnknown)
                writer.Null();
            else
                writer.Int(outcome.nErrorNumber);
            Key(writer, "family");
            if (outcome.strFamily.empty())
                writer.Null();
            else
                String(writer, outcome.strFamily);
            Key(writer, "message");
            String(writer, outcome.strMessage.empty() ? outcome.strLine : outcome.strMessage);
            Key(writer, "position");
            writer.Int64(outcome.lErrorPos);
            writer.EndObject();
            Raw("}");
        }
        else
            Raw(",\"error\":null}");
    }

    const CLocaleText& m_text;
    rapidjson::StringBuffer m_buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_utf8;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> m_ascii;
    std::string m_strEscaped;
    bool m_bWriterUsed = false; // for a string of the current line
};

CFormatter::CFormatter(EFormat format, const CLocaleText& text) : m_format(format), m_text(text)
{
    if (format == EFormat::Json)
        m_pJson = std::make_unique<CJsonWriter>(text);
}

CFormatter::~CFormatter() = default;

std::string_view CFormatter::Line(std::u32string_view expression, const OrvaneText::SOutcome& outcome,
                                  std::string& strSideNote)
{
    const CLocaleText& text = m_text;
    switch (m_format)
    {
    case EFormat::Text:
        m_strLine = text.FromUtf8(outcome.strLine);
        break;
    case EFormat::Value:
        m_strLine = text.FromUtf8(ValueLine(outcome));
        break;
    case EFormat::Exact:
        if (!outcome.bValue)
        {
            m_strLine = text.FromUtf8(outcome.strLine);
            break;
        }
        for (const std::string& strWarning : outcome.vecWarnings)
            strSideNote += text.FromUtf8(strWarning) + '\n';
        m_strLine = OrvaneText::ExactText(outcome.dValue);
        break;
    case EFormat::Json:
        return m_pJson->Line(expression, outcome);
    }
    return m_strLine;
}

#include "Formats.h"

#include "LocaleText.h"

#include <OrvaneText/CodePage.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
        char* const pStart = m_buffer.Push(str.size() + 2);
        *pStart = '"';
        const bool bPlain = CopyPlain(str.data(), str.size(), pStart + 1);
        pStart[str.size() + 1] = '"';
        if (!bPlain)
            m_buffer.Pop(str.size() + 2);
        return bPlain;
    }
    // Copies n characters to p as bytes; false where one is not printable
    // ASCII or is '"' or '\\' (the copy is then of no use).
    template <typename Char> static bool CopyPlain(const Char* pSource, std::size_t n, char* p)
    {
#ifdef __SSE2__
        // Sixteen characters at a time, the last sixteen again where n is
        // not a multiple, and a short text through a padded copy: 7050 ->
        // 6717 instructions a JSON line on bench/cli's corpus.
        if (n < 16)
        {
            Char aPadded[16];
            std::fill(std::begin(aPadded), std::end(aPadded), Char('0'));
            std::copy(pSource, pSource + n, aPadded);
            char aBytes[16];
            const bool bPlain = CopyBlock(aPadded, aBytes);
            std::memcpy(p, aBytes, n);
            return bPlain;
        }
        for (std::size_t i = 0; i + 16 <= n; i += 16)
            if (!CopyBlock(pSource + i, p + i))
                return false;
        return n % 16 == 0 || CopyBlock(pSource + n - 16, p + n - 16);
#else
        using Unsigned = std::make_unsigned_t<Char>;
        // Controls, DEL, '"', '\\' and anything past ASCII are tested by
        // arithmetic, without a branch a character.
        unsigned uEscape = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto c = static_cast<Unsigned>(pSource[i]);
            uEscape |=
                static_cast<unsigned>(static_cast<Unsigned>(c - 0x20) >= 0x5F) | (c == '"') | (c == '\\');
            p[i] = static_cast<char>(c);
        }
        return uEscape == 0;
#endif
    }
#ifdef __SSE2__
    // CopyPlain of sixteen characters, narrowed to bytes first where they are
    // wider (with saturation, so that none past 0xFF passes as another).
    template <typename Char> static bool CopyBlock(const Char* pSource, char* p)
    {
        __m128i bytes;
        if constexpr (sizeof(Char) == 1)
            bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource));
        else
        {
            static_assert(sizeof(Char) == 4);
            const auto* const pWords = reinterpret_cast<const __m128i*>(pSource);
            const __m128i low = _mm_packs_epi32(_mm_loadu_si128(pWords), _mm_loadu_si128(pWords + 1));
            const __m128i high = _mm_packs_epi32(_mm_loadu_si128(pWords + 2), _mm_loadu_si128(pWords + 3));
            bytes = _mm_packus_epi16(low, high);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), bytes);
        // c - 0x20 < 0x5F unsigned, as a signed comparison of both sides
        // moved by 0x80.
        const __m128i shifted = _mm_xor_si128(_mm_sub_epi8(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8(-128));
        const __m128i printable = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x5F ^ 0x80)));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
        return _mm_movemask_epi8(_mm_andnot_si128(special, printable)) == 0xFFFF;
    }
#endif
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

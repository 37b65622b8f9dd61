// The outcomes of many lines, recorded once and compared since: what each
// line gives (value bits, warning, ignored input, error number, position and
// message, and the reading of the evaluation without effects) is hashed,
// a thousand lines to a hash, so that the record stays small.
//
// The lines are the generated corpora of the project and random lines made
// here. Lines holding a form that reads differently since digits may be
// grouped, numbers carry an exponent and 0xD7 and 0xF7 are operators are
// left out: only those may have changed.
#ifndef ORVANEPARSER_TESTS_OUTCOMES_H
#define ORVANEPARSER_TESTS_OUTCOMES_H

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace OrvaneTest
{

inline bool IsDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a line holds grouped digits (a digit, a space or 0xA0, three
// digits and no fourth), an exponent (a digit or period, 'e' or 'E', maybe a
// sign, a digit) or one of the bytes 0xD7 and 0xF7. Names like x1e5 count
// too: a line left out needlessly costs nothing.
inline bool HasGroupedScientificOrSignForm(std::string_view line)
{
    const std::size_t n = line.size();
    auto at = [&](std::size_t i) { return i < n ? line[i] : '\0'; };
    for (std::size_t i = 0; i < n; ++i)
    {
        const char c = line[i];
        if (c == '\xD7' || c == '\xF7')
            return true;
        if (!IsDigitByte(c) && c != '.')
            continue;
        const char next = at(i + 1);
        if (IsDigitByte(c) && (next == ' ' || next == '\xA0') && IsDigitByte(at(i + 2)) &&
            IsDigitByte(at(i + 3)) && IsDigitByte(at(i + 4)) && !IsDigitByte(at(i + 5)))
            return true;
        if (next == 'e' || next == 'E')
        {
            const std::size_t k = at(i + 2) == '+' || at(i + 2) == '-' ? i + 3 : i + 2;
            if (IsDigitByte(at(k)))
                return true;
        }
    }
    return false;
}

// Random lines of the calculator's pieces, none of them holding the forms
// above: mostly operands and operators in turn, with blanks between them
// and now and then any piece at all. The pieces are chosen from the raw
// output of a fixed generator, so the same seed gives the same lines
// everywhere.
inline std::vector<std::string> RandomLines(std::size_t nLines, std::uint64_t ullSeed)
{
    static const std::vector<std::string> kOperands = {"0",
                                                       "1",
                                                       "2",
                                                       "7",
                                                       "12",
                                                       "123",
                                                       "999",
                                                       "1234",
                                                       "007",
                                                       "3.5",
                                                       ".5",
                                                       "5.",
                                                       ".",
                                                       "0.1",
                                                       "2.25",
                                                       "1000",
                                                       "12345678901234567890",
                                                       "0.000000001",
                                                       "65536",
                                                       "1.2.3",
                                                       "x",
                                                       "y",
                                                       "e",
                                                       "E",
                                                       "pi",
                                                       "e5",
                                                       "_",
                                                       "Ans(1)",
                                                       "sin(",
                                                       "cos(",
                                                       "sqrt(",
                                                       "ln(",
                                                       "exp(",
                                                       "abs(",
                                                       "deg(",
                                                       "nCp(",
                                                       "logn(",
                                                       "Ans(",
                                                       "sum(",
                                                       "(",
                                                       "(",
                                                       "-",
                                                       "+",
                                                       "x=",
                                                       "y="};
    static const std::vector<std::string> kOperators = {"+", "-", "*", "/", "^", "%", "!", "\xB0", ")", ",",
                                                        "=", "+", "-", "*", "/", ")", "x", "2",    "e"};
    static const std::vector<std::string> kOthers = {" ",    "  ",   "\t", ";",   "#",
                                                     "\xA0", "\xE9", "?",  "$",   std::string(1, '\0'),
                                                     "e",    "E",    "1e", "2E+", "1e-"};
    std::mt19937_64 random(ullSeed);
    auto pick = [&](const std::vector<std::string>& vec) -> const std::string&
    { return vec[random() % vec.size()]; };
    std::vector<std::string> vecLines;
    vecLines.reserve(nLines);
    while (vecLines.size() < nLines)
    {
        std::string strLine;
        const std::size_t nCount = 1 + random() % 9;
        for (std::size_t k = 0; k < nCount; ++k)
        {
            strLine += pick(kOperands);
            if (random() % 3 == 0)
                strLine += ' ';
            if (random() % 10 == 0)
                strLine += pick(kOthers);
            if (k + 1 < nCount)
                strLine += pick(kOperators);
            if (random() % 4 == 0)
                strLine += ' ';
        }
        if (!HasGroupedScientificOrSignForm(strLine))
            vecLines.push_back(strLine);
    }
    return vecLines;
}

inline void AppendBits(std::string& str, double dValue)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(dValue)));
    str += buffer;
}

inline void AppendError(std::string& str, COrvaneParserException& e)
{
    str += "error " + std::to_string(e.GetExceptionNumber()) + " at " + std::to_string(e.GetErrorPos()) +
           ": " + e.GetMessage();
}

// Everything one line gives on this engine: first evaluated without effects
// with its reading, then evaluated.
inline std::string Outcome(COrvaneParser& parser, const std::string& strLine)
{
    std::string str;
    try
    {
        std::string strWarning, strReading;
        long lPos = 0, lLength = 0;
        AppendBits(str, parser.EvaluateWithoutEffects(strLine, strWarning, lPos, lLength, &strReading));
        str += " [" + strWarning + "] " + std::to_string(lPos) + "+" + std::to_string(lLength) + " " +
               strReading;
    }
    catch (COrvaneParserException& e)
    {
        AppendError(str, e);
    }
    str += " | ";
    try
    {
        AppendBits(str, parser.Evaluate(strLine));
        long lPos = 0, lLength = 0;
        parser.GetIgnoredInput(lPos, lLength);
        str += " [" + (parser.HasWarning() ? parser.GetWarningMsg() : std::string()) + "] " +
               std::to_string(lPos) + "+" + std::to_string(lLength);
    }
    catch (COrvaneParserException& e)
    {
        AppendError(str, e);
    }
    return str;
}

// FNV-1a, 64 bits.
inline void Hash(std::uint64_t& ullHash, std::string_view text)
{
    for (const char c : text)
    {
        ullHash ^= static_cast<unsigned char>(c);
        ullHash *= 0x100000001b3ULL;
    }
    ullHash ^= 0xFF; // ends the text: "ab" "c" is not "a" "bc"
    ullHash *= 0x100000001b3ULL;
}

constexpr std::size_t kLinesPerHash = 1000;

inline std::string HashText(std::uint64_t ullHash)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(ullHash));
    return buffer;
}

inline std::uint64_t HashOf(std::string_view text)
{
    std::uint64_t ullHash = 0xcbf29ce484222325ULL;
    Hash(ullHash, text);
    return ullHash;
}

// One record line per thousand lines of a source, "name first-line hash",
// each thousand evaluated in order on a fresh engine.
inline void RecordChunks(std::vector<std::string>& vecRecord, const std::string& strName,
                         const std::vector<std::string>& vecLines)
{
    for (std::size_t nFirst = 0; nFirst < vecLines.size(); nFirst += kLinesPerHash)
    {
        COrvaneParser parser;
        std::uint64_t ullHash = 0xcbf29ce484222325ULL;
        for (std::size_t i = nFirst; i < vecLines.size() && i < nFirst + kLinesPerHash; ++i)
            Hash(ullHash, Outcome(parser, vecLines[i]));
        vecRecord.push_back(strName + " " + std::to_string(nFirst + 1) + " " + HashText(ullHash));
    }
}

// The lines of a text file without those holding the forms above.
inline std::vector<std::string> LinesOf(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::vector<std::string> vecLines;
    for (std::string strLine; std::getline(in, strLine);)
        if (!HasGroupedScientificOrSignForm(strLine))
            vecLines.push_back(strLine);
    return vecLines;
}

// The fuzzer's seeds, each line on a fresh engine (its commands, lines from
// '#', as any text), recorded line by line as "seed line-hash outcome-hash",
// so that seeds added later leave the record as it is.
inline std::string SeedRecord(const std::string& strLine)
{
    COrvaneParser parser;
    return "seed " + HashText(HashOf(strLine)) + " " + HashText(HashOf(Outcome(parser, strLine)));
}

inline const char* const kSeedFiles[] = {"answers",
                                         "chains",
                                         "commands",
                                         "counts",
                                         "deep-calls-and-assignments",
                                         "deep-parentheses",
                                         "functions",
                                         "ignored",
                                         "juxtaposition",
                                         "keep-and-assign",
                                         "names",
                                         "operators",
                                         "postfix",
                                         "products",
                                         "tokenizer",
                                         "warning"};

inline const char kCorpusName[] = "bench/cli/corpus.txt";
inline const char kRandomName[] = "random";
inline std::vector<std::string> TheRandomLines()
{
    return RandomLines(100000, 20261230);
}

} // namespace OrvaneTest

#endif // ORVANEPARSER_TESTS_OUTCOMES_H

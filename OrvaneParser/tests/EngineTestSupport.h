// Helpers shared by the engine's test suites.
#ifndef ORVANEPARSER_TESTS_ENGINETESTSUPPORT_H
#define ORVANEPARSER_TESTS_ENGINETESTSUPPORT_H

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace OrvaneTest
{

const double kPi = 3.141592653589793;
const double kE = 2.718281828459045;
const double kInf = HUGE_VAL;

inline std::string HexBits(double d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a (0x%016llx)", d,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)));
    return buffer;
}

// Bit-for-bit equality of two doubles (so -0 differs from 0; any NaN matches any NaN).
inline ::testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::isnan(actual) && std::isnan(expected))
        return ::testing::AssertionSuccess();
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << HexBits(actual) << " = " << actual << ", expected "
                                         << HexBits(expected) << " = " << expected;
}

// What an engine error reports; bThrown is false where none was raised.
struct SEngineError
{
    bool bThrown = false;
    int iNumber = 0;
    long lPos = -1;
    std::string strMessage;
};

// Calls evaluate(), recording in error the engine error it raises, if any.
template <typename Evaluation> void CatchEngineError(SEngineError& error, Evaluation&& evaluate)
{
    try
    {
        evaluate();
    }
    catch (COrvaneParserException& e)
    {
        error.bThrown = true;
        error.iNumber = e.GetExceptionNumber();
        error.lPos = e.GetErrorPos();
        error.strMessage = e.GetMessage();
    }
}

// The outcome of one evaluation that is expected to fail.
struct SFailure : SEngineError
{
    double dValue = 0; // what came back when nothing was thrown
};

inline SFailure EvaluateFailure(COrvaneParser& parser, const std::string& expression)
{
    SFailure failure;
    CatchEngineError(failure, [&] { failure.dValue = parser.Evaluate(expression); });
    return failure;
}

// piece, count times over.
inline std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Printable form of an expression: bytes outside ASCII as \xNN, long texts cut.
inline std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text.substr(0, 80))
    {
        if (c >= 0x20 && c < 0x7F)
        {
            out += static_cast<char>(c);
        }
        else
        {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    if (text.size() > 80)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

#define EXPECT_ORVANE_ERROR(parser, expression, number, position)                                            \
    do                                                                                                       \
    {                                                                                                        \
        const std::string strExpr_ = (expression);                                                           \
        const OrvaneTest::SFailure failure_ = OrvaneTest::EvaluateFailure((parser), strExpr_);               \
        EXPECT_TRUE(failure_.bThrown) << OrvaneTest::Printable(strExpr_) << " returned " << failure_.dValue; \
        if (failure_.bThrown)                                                                                \
        {                                                                                                    \
            EXPECT_EQ(failure_.iNumber, (number))                                                            \
                << OrvaneTest::Printable(strExpr_) << ": " << failure_.strMessage;                           \
            EXPECT_EQ(failure_.lPos, (position)) << OrvaneTest::Printable(strExpr_);                         \
        }                                                                                                    \
    } while (0)

} // namespace OrvaneTest

#endif // ORVANEPARSER_TESTS_ENGINETESTSUPPORT_H

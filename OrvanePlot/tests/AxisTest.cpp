// The axes' ticks and labels, across the double's scale.
#include <OrvanePlot/Plot.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace OrvanePlot;

// A terminal's labels: one unit a character.
double Characters(const std::string& strLabel)
{
    return static_cast<double>(strLabel.size());
}

// Keeps the text alone, in tick order, so that one comparison covers the number of ticks, their
// order and their wording.
std::vector<std::string> Labels(const std::vector<STick>& vecTicks)
{
    std::vector<std::string> vecLabels;
    for (const STick& tick : vecTicks)
        vecLabels.push_back(tick.strLabel);
    return vecLabels;
}

// The step between ticks is 1, 2 or 5 times a power of ten.
bool IsRoundStep(double dStep)
{
    // The power of ten at or below the step leaves a mantissa from 1 up to 10: for 0.05 the
    // logarithm is about -1.3, the power 0.01 and the mantissa 5.
    const double dPower = std::pow(10.0, std::floor(std::log10(dStep)));
    const double dMantissa = dStep / dPower;
    // 10 is accepted too, as a step a hair below a power of ten gets the lower power and a
    // mantissa of 9.999...
    for (double dRound : {1.0, 2.0, 5.0, 10.0})
        if (std::fabs(dMantissa - dRound) < 1e-6)
            return true;
    return false;
}

// The finest step whose labels keep a gap of one character between them.
TEST(AxisTicks, FinestStepWhoseLabelsDoNotOverlap)
{
    struct SCase
    {
        double dFrom;
        double dTo;
        // In characters, the unit in which Characters measures the labels.
        double dLength;
        std::vector<std::string> vecLabels;
    };
    // From 0 to 1 on 20 characters, a step of 0.1 puts ticks 2 apart, too close for labels of
    // three characters. At 0.2 they are 4 apart, which leaves exactly the one character of gap.
    // The last two rows differ in notation: a step of 0.05 is written out, one of 2e-9 near 0 is
    // not.
    const SCase cases[] = {
        {0, 1, 20, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {-2.5, 2.5, 10, {"-2", "0", "2"}},
        {-10, 10, 20, {"-10", "-5", "0", "5", "10"}},
        {999999, 1000001, 40, {"999 999", "1 000 000", "1 000 001"}},
        {-1e-300, 1e-300, 20, {"-1e-300", "0", "1e-300"}},
        {0, 1e300, 30, {"0", "5e+299", "1e+300"}},
        {1, 1 + 1e-12, 40, {"1", "1.0000000000005", "1.000000000001"}},
        {0.1, 0.3, 30, {"0.1", "0.15", "0.2", "0.25", "0.3"}},
        {-3e-9, 3e-9, 30, {"-2e-09", "0", "2e-09"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Labels(AxisTicks(c.dFrom, c.dTo, c.dLength, Characters, 1)), c.vecLabels)
            << c.dFrom << " to " << c.dTo;
}

TEST(TickLabel, ResultLineDigitsWithoutNoise)
{
    struct SCase
    {
        double dValue;
        double dStep;
        const char* pszLabel;
    };
    // The step sets the last digit kept, so 0.1 + 0.2 at a step of 0.1 loses its rounding noise,
    // and -1e-17 rounds to zero without a sign. The notation turns scientific at 1e15, and for
    // small values once the step goes below 1e-8.
    const SCase cases[] = {
        {0.1 + 0.2, 0.1, "0.3"},
        {1234567, 1, "1 234 567"},
        {-1234567.5, 0.5, "-1 234 567.5"},
        {-0.0, 1, "0"},
        {-1e-17, 0.5, "0"},
        {0.00000002, 0.00000001, "0.00000002"},
        {1e-300, 1e-300, "1e-300"},
        {2.5e300, 5e299, "2.5e+300"},
        {1e15, 1e14, "1e+15"},
        {1.5e-9, 5e-10, "1.5e-09"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TickLabel(c.dValue, c.dStep), c.pszLabel) << c.dValue;
}

// Every width from 1e-300 to 1e300, at 0, centred and far from 0, on a
// terminal's 80 columns and a window's 1000 pixels: round steps, at least
// two ticks, all in the range, distinct labels that do not overlap.
TEST(AxisTicks, EveryScaleOfTheDouble)
{
    for (int nExponent = -300; nExponent <= 300; ++nExponent)
        for (double dFactor : {1.0, 3.0, 7.7})
        {
            const double dWidth = dFactor * std::pow(10.0, nExponent);
            // An offset of 100000 widths makes neighbouring labels differ only in late digits.
            // From 1e295 on it is 0, and the last two ranges simply start or end at 0.
            const double dFar = nExponent < 295 ? dWidth * 1e5 : 0.0;
            for (double dFrom : {0.0, -dWidth / 2, dFar, -dFar - dWidth})
                for (const auto& [dLength, dGap] : {std::pair(80.0, 1.0), std::pair(1000.0, 8.0)})
                {
                    const double dTo = dFrom + dWidth;
                    auto fExtent = [dLength](const std::string& strLabel)
                    {
                        // The length tells the two media apart: on 1000 pixels a character is 7
                        // wide, on 80 columns it is 1.
                        if (dLength > 100)
                            return 7.0 * static_cast<double>(strLabel.size());
                        return Characters(strLabel);
                    };
                    const std::vector<STick> vecTicks = AxisTicks(dFrom, dTo, dLength, fExtent, dGap);
                    SCOPED_TRACE(std::to_string(dFrom) + " + " + std::to_string(dWidth) + " on " +
                                 std::to_string(dLength));
                    // Fatal, since the step below is read from the first two ticks.
                    ASSERT_GE(vecTicks.size(), 2u) << dFrom << " to " << dTo;
                    const double dStep = vecTicks[1].dValue - vecTicks[0].dValue;
                    EXPECT_TRUE(IsRoundStep(dStep)) << dStep;
                    // Nothing precedes the first label, so its gap check passes wherever it
                    // starts.
                    double dPreviousEnd = -INFINITY;
                    for (std::size_t i = 0; i < vecTicks.size(); ++i)
                    {
                        EXPECT_GE(vecTicks[i].dValue, dFrom);
                        EXPECT_LE(vecTicks[i].dValue, dTo);
                        const double dAt = (vecTicks[i].dValue - dFrom) / (dTo - dFrom) * dLength;
                        const double dHalf = fExtent(vecTicks[i].strLabel) / 2;
                        // AxisTicks itself lets a gap fall short by a billionth of the length,
                        // which is 1e-6 on 1000 pixels.
                        EXPECT_GE(dAt - dHalf, dPreviousEnd + dGap - 1e-6) << vecTicks[i].strLabel;
                        dPreviousEnd = dAt + dHalf;
                        if (i > 0)
                        {
                            EXPECT_NE(vecTicks[i].strLabel, vecTicks[i - 1].strLabel);
                        }
                    }
                }
        }
}

// Where two labels never fit, one stands alone.
TEST(AxisTicks, OneLabelWhereTwoDoNotFit)
{
    // 0.2 and 0.4 overlap on three characters, and no multiple of 0.5 lies
    // between them.
    const std::vector<STick> vecTicks = AxisTicks(0.2, 0.4, 3, Characters, 1);
    // A step of 0.2 gives both ends, whose labels collide, and 0.5 gives no tick. The fallback
    // then takes index 2 / 2 = 1 of the crowded pair, the upper one.
    ASSERT_EQ(vecTicks.size(), 1u);
    EXPECT_EQ(vecTicks[0].strLabel, "0.4");
    // Here 0.2 is the only multiple of its step in the range, so it is returned as a normal
    // result, not by the fallback.
    EXPECT_EQ(Labels(AxisTicks(0.1, 0.3, 2, Characters, 1)), std::vector<std::string>{"0.2"});
}

TEST(AxisTicks, NoneForRangesThatCannotBePlotted)
{
    EXPECT_TRUE(AxisTicks(1, 1, 80, Characters, 1).empty());
    EXPECT_TRUE(AxisTicks(2, 1, 80, Characters, 1).empty());
    // Both ends are finite, but the width between them overflows to infinity.
    EXPECT_TRUE(AxisTicks(-DBL_MAX, DBL_MAX, 80, Characters, 1).empty());
    EXPECT_TRUE(AxisTicks(0, NAN, 80, Characters, 1).empty());
    EXPECT_TRUE(AxisTicks(0, 1, 0, Characters, 1).empty());
}

} // namespace

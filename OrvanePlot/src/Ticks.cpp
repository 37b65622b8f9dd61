#include <OrvanePlot/Plot.h>

#include <OrvaneText/ResultText.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace OrvanePlot
{
namespace
{
// A tick step: its mantissa (1, 2 or 5) times ten to its exponent.
struct SStep
{
    int nMantissa;
    int nExponent;
    double dValue;
};

// Ten to the power, as the nearest double: read from its text, as a product
// of powers would drift by a last bit at the ends of the scale.
double PowerOfTen(int nExponent)
{
    const std::string strText = "1e" + std::to_string(nExponent);
    double dValue = 0;
    std::from_chars(strText.data(), strText.data() + strText.size(), dValue);
    return dValue;
}

SStep MakeStep(int nMantissa, int nExponent)
{
    return SStep{nMantissa, nExponent, nMantissa * PowerOfTen(nExponent)};
}

// The next step up: 1, 2, 5, 10, 20...
SStep NextStep(const SStep& step)
{
    if (step.nMantissa == 1)
        return MakeStep(2, step.nExponent);
    if (step.nMantissa == 2)
        return MakeStep(5, step.nExponent);
    return MakeStep(1, step.nExponent + 1);
}

// The smallest step of at least dLeast (a positive finite value).
SStep StepAtLeast(double dLeast)
{
    int nExponent = static_cast<int>(std::floor(std::log10(dLeast)));
    SStep step = MakeStep(1, nExponent - 1);
    while (step.dValue < dLeast)
        step = NextStep(step);
    return step;
}

// Whether labels are written out in full, as the result line writes values:
// up to its eight decimals, and further only for values from 0.001 on, whose
// digits then stay within the doubles' precision.
bool FixedLabels(double dMagnitude, int nStepExponent)
{
    return dMagnitude < 1e15 && (nStepExponent >= -8 || (dMagnitude >= 1e-3 && nStepExponent >= -17));
}

std::string FixedLabel(double dValue, int nStepExponent)
{
    const int nDecimals = std::max(0, -nStepExponent);
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue,
                                      std::chars_format::fixed, nDecimals);
    std::string strText = OrvaneText::TrimTrailingZeros(std::string_view(buffer.data(), result.ptr));
    if (!strText.empty() && strText.back() == '.')
        strText.pop_back();
    if (strText == "-0")
        strText = "0";
    return OrvaneText::GroupThousands(strText);
}

// "d.ddde+XX" with the digits down to the step's exponent, the mantissa's
// trailing zeros cut.
std::string ScientificLabel(double dValue, int nStepExponent)
{
    if (dValue == 0)
        return "0";
    std::array<char, 64> buffer;
    // The value's own exponent first, then as many mantissa digits as reach
    // down to the step.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue,
                                std::chars_format::scientific, 16);
    char* pE = std::find(buffer.data(), result.ptr, 'e');
    const int nValueExponent = std::atoi(std::string(pE + 1, result.ptr).c_str());
    const int nPrecision = std::clamp(nValueExponent - nStepExponent, 0, 16);
    result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue,
                           std::chars_format::scientific, nPrecision);
    std::string strText(buffer.data(), result.ptr);
    const std::size_t nE = strText.find('e');
    std::string strMantissa = OrvaneText::TrimTrailingZeros(std::string_view(strText).substr(0, nE));
    if (!strMantissa.empty() && strMantissa.back() == '.')
        strMantissa.pop_back();
    return strMantissa + strText.substr(nE);
}

std::string Label(double dValue, const SStep& step, double dMagnitude)
{
    return FixedLabels(dMagnitude, step.nExponent) ? FixedLabel(dValue, step.nExponent)
                                                   : ScientificLabel(dValue, step.nExponent);
}

// The ticks at a step. A multiple of the step that rounding puts a hair
// outside the range (6 * 0.05 against 0.3) is its end; 0 is exactly 0.
std::vector<STick> TicksAt(double dFrom, double dTo, const SStep& step)
{
    constexpr double dHair = 1e-9;
    const double dFirst = std::ceil(dFrom / step.dValue - dHair);
    const double dLast = std::floor(dTo / step.dValue + dHair);
    const double dMagnitude = std::max(std::fabs(dFrom), std::fabs(dTo));
    std::vector<STick> vecTicks;
    for (double k = dFirst; k <= dLast; k += 1)
    {
        const double dValue = std::clamp(k == 0 ? 0.0 : k * step.dValue, dFrom, dTo);
        vecTicks.push_back(STick{dValue, Label(dValue, step, dMagnitude)});
    }
    return vecTicks;
}

bool Overlap(const std::vector<STick>& vecTicks, double dFrom, double dTo, double dLength,
             const std::function<double(const std::string&)>& fLabelExtent, double dGap)
{
    double dPreviousEnd = -INFINITY;
    for (std::size_t i = 0; i < vecTicks.size(); ++i)
    {
        const double dAt = (vecTicks[i].dValue - dFrom) / (dTo - dFrom) * dLength;
        const double dHalf = fLabelExtent(vecTicks[i].strLabel) / 2;
        // Room that rounding takes off the positions does not count.
        if (dAt - dHalf < dPreviousEnd + dGap - dLength * 1e-9)
            return true;
        // Two labels alike (steps below the doubles' resolution) would not
        // tell their ticks apart.
        if (i > 0 && vecTicks[i].strLabel == vecTicks[i - 1].strLabel)
            return true;
        dPreviousEnd = dAt + dHalf;
    }
    return false;
}
} // namespace

std::string TickLabel(double dValue, double dStep)
{
    if (!std::isfinite(dValue) || !(dStep > 0) || !std::isfinite(dStep))
        return OrvaneText::ValueText(dValue);
    const SStep step = StepAtLeast(dStep * (1 - 1e-12));
    return Label(dValue, step, std::fabs(dValue));
}

std::vector<STick> AxisTicks(double dFrom, double dTo, double dLength,
                             const std::function<double(const std::string&)>& fLabelExtent, double dGap)
{
    if (!IsPlottableRange(dFrom, dTo) || !(dLength > 0) || !std::isfinite(dLength))
        return {};
    const double dWidth = dTo - dFrom;
    // The finest step worth trying puts a label of one character at each
    // place one fits, and no two ticks on the same double.
    const double dMagnitude = std::max(std::fabs(dFrom), std::fabs(dTo));
    const double dRoom = std::max(fLabelExtent("0") + dGap, dLength / 1000);
    double dLeast = std::max(dWidth / dLength * dRoom, dMagnitude * 4 * DBL_EPSILON);
    dLeast = std::max(dLeast, DBL_MIN);
    std::vector<STick> vecCrowded; // the last step whose labels overlap
    for (SStep step = StepAtLeast(dLeast); std::isfinite(step.dValue); step = NextStep(step))
    {
        std::vector<STick> vecTicks = TicksAt(dFrom, dTo, step);
        if (vecTicks.empty())
            break;
        if (!Overlap(vecTicks, dFrom, dTo, dLength, fLabelExtent, dGap))
            return vecTicks;
        vecCrowded = std::move(vecTicks);
    }
    // No step between has two ticks in the range: the middle one of the
    // crowded step alone.
    if (vecCrowded.empty())
        return {};
    return {vecCrowded[vecCrowded.size() / 2]};
}

} // namespace OrvanePlot

#include "Sampling.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace OrvanePlot
{
namespace
{
// A column is split in up to 2^nBendDepth parts where the curve bends more
// than dBendTolerance pixels off its chord.
constexpr int nBendDepth = 5;
constexpr double dBendTolerance = 0.25;
// The edge of a gap or a jump is searched down to 2^-nEdgeDepth of a column;
// two values that far apart and still more than dJumpPixels apart are a jump.
constexpr int nEdgeDepth = 40;
constexpr double dJumpPixels = 1;
// Evaluations beyond the columns' edges, at most, for each column: a curve
// that bends everywhere (sin(1/x) near 0) is drawn by chords past them.
constexpr long lBudgetPerColumn = 100;

struct SSample
{
    double dX;
    double dY;
    bool bValue; // a finite value; false also marks a break
};

class CSampler
{
public:
    CSampler(const Evaluation& fEvaluate, SPlotSize size, long lBudget)
        : m_fEvaluate(fEvaluate), m_size(size), m_lBudget(lBudget)
    {
    }

    SSample Sample(double dX)
    {
        ++m_lEvaluations;
        double dY = 0;
        const bool bValue = m_fEvaluate(dX, dY) && std::isfinite(dY);
        m_bFinite = m_bFinite || bValue;
        return SSample{dX, bValue ? dY : NAN, bValue};
    }

    void SetYRange(double dFrom, double dTo)
    {
        m_dYFrom = dFrom;
        m_dYHeight = static_cast<long double>(dTo) - dFrom;
    }

    void Start(const SSample& first) { m_vecSamples.push_back(first); }

    // Appends the samples after a up to b, refined where needed.
    void Refine(const SSample& a, const SSample& b, int nDepth)
    {
        const double dMiddle = a.dX + (b.dX - a.dX) / 2;
        const bool bSplittable = dMiddle > a.dX && dMiddle < b.dX && m_lEvaluations < m_lBudget;
        if (!a.bValue && !b.bValue)
        {
            // A gap: what lies between two errors is not searched.
            Append(b);
            return;
        }
        if (a.bValue != b.bValue)
        {
            if (!bSplittable || nDepth >= nEdgeDepth)
            {
                AppendBreak();
                Append(b);
                return;
            }
            // The gap's edge, so that the curve runs up to it.
            const SSample middle = Sample(dMiddle);
            Refine(a, middle, nDepth + 1);
            Refine(middle, b, nDepth + 1);
            return;
        }
        const int nSideA = Side(a);
        if (nSideA != 0 && nSideA == Side(b))
        {
            // Far beyond the same edge of the view: cut off anyway.
            Append(b);
            return;
        }
        const long double dStep = std::fabs(PixelY(b) - PixelY(a));
        if (!bSplittable)
        {
            if (dStep > dJumpPixels)
                AppendBreak();
            Append(b);
            return;
        }
        const SSample middle = Sample(dMiddle);
        if (!middle.bValue)
        {
            Refine(a, middle, nDepth + 1);
            Refine(middle, b, nDepth + 1);
            return;
        }
        if (nDepth < nBendDepth)
        {
            const long double dBend = std::fabs(PixelY(middle) - (PixelY(a) + PixelY(b)) / 2);
            if (dBend > dBendTolerance)
            {
                Refine(a, middle, nDepth + 1);
                Refine(middle, b, nDepth + 1);
            }
            else
            {
                Append(middle);
                Append(b);
            }
            return;
        }
        // Past the bends, a step of more than a pixel is followed down the
        // half that holds most of it: a steep curve's steps shrink, a jump's
        // or a pole's do not.
        if (dStep <= dJumpPixels)
        {
            Append(middle);
            Append(b);
        }
        else if (nDepth >= nEdgeDepth)
        {
            AppendBreak();
            Append(b);
        }
        else if (std::fabs(PixelY(middle) - PixelY(a)) >= std::fabs(PixelY(b) - PixelY(middle)))
        {
            Refine(a, middle, nDepth + 1);
            Append(b);
        }
        else
        {
            Append(middle);
            Refine(middle, b, nDepth + 1);
        }
    }

    const std::vector<SSample>& GetSamples() const { return m_vecSamples; }
    long GetEvaluations() const { return m_lEvaluations; }
    bool HasFinite() const { return m_bFinite; }

private:
    long double PixelY(const SSample& sample) const
    {
        return (sample.dY - static_cast<long double>(m_dYFrom)) / m_dYHeight * m_size.nHeight;
    }

    // -1 more than a view's height below it, 1 as far above, else 0.
    int Side(const SSample& sample) const
    {
        const long double dPixel = PixelY(sample);
        if (dPixel < -static_cast<long double>(m_size.nHeight))
            return -1;
        if (dPixel > 2.0L * m_size.nHeight)
            return 1;
        return 0;
    }

    void Append(const SSample& sample) { m_vecSamples.push_back(sample); }
    void AppendBreak() { m_vecSamples.push_back(SSample{NAN, NAN, false}); }

    const Evaluation& m_fEvaluate;
    SPlotSize m_size;
    long m_lBudget;
    long m_lEvaluations = 0;
    bool m_bFinite = false;
    double m_dYFrom = 0;
    long double m_dYHeight = 1;
    std::vector<SSample> m_vecSamples;
};

// The polylines of the samples, cut where a sample has no value and where
// they leave the band from one view's height below the view to one above.
std::vector<std::vector<SPoint>> Segments(const std::vector<SSample>& vecSamples, double dYFrom, double dYTo)
{
    const long double dHeight = static_cast<long double>(dYTo) - dYFrom;
    const long double dLow = dYFrom - dHeight;
    const long double dHigh = dYTo + dHeight;
    std::vector<std::vector<SPoint>> vecSegments;
    bool bOpen = false; // the last segment goes on from the previous sample
    auto add = [&](long double dX, long double dY)
    {
        if (!bOpen)
            vecSegments.emplace_back();
        vecSegments.back().push_back(SPoint{static_cast<double>(dX), static_cast<double>(dY)});
        bOpen = true;
    };
    for (std::size_t i = 0; i < vecSamples.size(); ++i)
    {
        const SSample& q = vecSamples[i];
        if (!q.bValue)
        {
            bOpen = false;
            continue;
        }
        const bool bInside = q.dY >= dLow && q.dY <= dHigh;
        if (i == 0 || !vecSamples[i - 1].bValue)
        {
            if (bInside)
                add(q.dX, q.dY);
            continue;
        }
        // The part of the line from p to q within the band, as t from 0 to 1.
        const SSample& p = vecSamples[i - 1];
        const long double dPY = p.dY;
        const long double dQY = q.dY;
        long double tEnter = 0;
        long double tLeave = 1;
        if (dPY == dQY)
        {
            if (!bInside)
                continue;
        }
        else
        {
            long double t0 = (dLow - dPY) / (dQY - dPY);
            long double t1 = (dHigh - dPY) / (dQY - dPY);
            if (t0 > t1)
                std::swap(t0, t1);
            tEnter = std::max(tEnter, t0);
            tLeave = std::min(tLeave, t1);
            if (tEnter > tLeave)
            {
                bOpen = false;
                continue;
            }
        }
        auto at = [&](long double t)
        {
            const long double dX = p.dX + (static_cast<long double>(q.dX) - p.dX) * t;
            const long double dY = std::clamp(dPY + (dQY - dPY) * t, dLow, dHigh);
            return std::pair(dX, dY);
        };
        if (tEnter > 0)
        {
            bOpen = false;
            const auto [dX, dY] = at(tEnter);
            add(dX, dY);
        }
        if (tLeave < 1)
        {
            const auto [dX, dY] = at(tLeave);
            add(dX, dY);
            bOpen = false;
        }
        else
            add(q.dX, q.dY);
    }
    return vecSegments;
}
} // namespace

void ChooseYRange(std::vector<double> vecValues, double& dFrom, double& dTo)
{
    dFrom = -10;
    dTo = 10;
    if (vecValues.empty())
        return;
    std::sort(vecValues.begin(), vecValues.end());
    long double dLow = vecValues.front();
    long double dHigh = vecValues.back();
    // The middle nine tenths of the values, widened by twice their spread:
    // what lies beyond is a pole's, which would squeeze the rest flat.
    const std::size_t nLast = vecValues.size() - 1;
    const long double dQ05 = vecValues[nLast / 20];
    const long double dQ95 = vecValues[nLast - nLast / 20];
    const long double dSpread = dQ95 - dQ05;
    dLow = std::max(dLow, dQ05 - 2 * dSpread);
    dHigh = std::min(dHigh, dQ95 + 2 * dSpread);
    if (dHigh - dLow <= 0)
    {
        // A horizontal line, in the middle of a range that shows its digits.
        const long double dHalf = std::max(std::fabs(dLow) / 10, 1.0L);
        dLow -= dHalf;
        dHigh += dHalf;
    }
    const long double dPad = (dHigh - dLow) / 20;
    // Kept where the width between the ends is a finite double.
    constexpr long double dLimit = DBL_MAX / 4;
    dLow = std::clamp(dLow - dPad, -dLimit, dLimit);
    dHigh = std::clamp(dHigh + dPad, -dLimit, dLimit);
    if (!IsPlottableRange(static_cast<double>(dLow), static_cast<double>(dHigh)))
        return;
    dFrom = static_cast<double>(dLow);
    dTo = static_cast<double>(dHigh);
}

SSampledCurve SampleCurve(const Evaluation& fEvaluate, const SView& view, SPlotSize size)
{
    size.nWidth = std::max(size.nWidth, 1);
    size.nHeight = std::max(size.nHeight, 1);
    const long lColumns = size.nWidth;
    CSampler sampler(fEvaluate, size, (lColumns + 1) * (1 + lBudgetPerColumn));

    std::vector<SSample> vecEdges;
    vecEdges.reserve(static_cast<std::size_t>(lColumns) + 1);
    const double dWidth = view.dXTo - view.dXFrom;
    for (long i = 0; i <= lColumns; ++i)
    {
        const double dX =
            i == lColumns ? view.dXTo : view.dXFrom + dWidth * (static_cast<double>(i) / lColumns);
        vecEdges.push_back(sampler.Sample(dX));
    }

    SSampledCurve curve;
    curve.view = view;
    if (view.bAutoY)
    {
        std::vector<double> vecValues;
        for (const SSample& sample : vecEdges)
            if (sample.bValue)
                vecValues.push_back(sample.dY);
        ChooseYRange(std::move(vecValues), curve.view.dYFrom, curve.view.dYTo);
    }
    sampler.SetYRange(curve.view.dYFrom, curve.view.dYTo);
    sampler.Start(vecEdges.front());
    for (std::size_t i = 1; i < vecEdges.size(); ++i)
        sampler.Refine(vecEdges[i - 1], vecEdges[i], 0);

    curve.vecSegments = Segments(sampler.GetSamples(), curve.view.dYFrom, curve.view.dYTo);
    curve.lEvaluations = sampler.GetEvaluations();
    curve.bFinite = sampler.HasFinite();
    return curve;
}

} // namespace OrvanePlot

#include <OrvanePlot/Plot.h>

#include "Sampling.h"

#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <OrvaneParser/OrvaneParser.h>

#include <cmath>

namespace OrvanePlot
{

struct CPlotter::SState
{
    SState(const COrvaneParser& original, std::u32string_view expression)
        : parser(original), strExpression(expression), dX(parser.Variable("x"))
    {
        // x exists before the text is compiled, so that the expression reads
        // the variable that the plot sets.
        compiled = parser.Compile(OrvaneText::ToCodePage(strExpression));
    }

    OrvaneText::SOutcome OutcomeAt(double dAt)
    {
        dX = dAt;
        return OrvaneText::EvaluateExpression(compiled, strExpression);
    }

    COrvaneParser parser; // the copy: what the expression assigns stays here
    std::u32string strExpression;
    double& dX;
    COrvaneExpression compiled;
};

CPlotter::CPlotter(const COrvaneParser& parser, std::u32string_view expression)
    : m_pState(std::make_unique<SState>(parser, expression))
{
}

CPlotter::CPlotter(CPlotter&& other) noexcept = default;
CPlotter& CPlotter::operator=(CPlotter&& other) noexcept = default;
CPlotter::~CPlotter() = default;

const std::u32string& CPlotter::GetExpression() const
{
    return m_pState->strExpression;
}

std::string CPlotter::ResultLineAt(double dX)
{
    return m_pState->OutcomeAt(dX).strLine;
}

SPlot CPlotter::Plot(const SView& view, SPlotSize size)
{
    SPlot plot;
    plot.view = view;
    if (!IsPlottableRange(view.dXFrom, view.dXTo) ||
        (!view.bAutoY && !IsPlottableRange(view.dYFrom, view.dYTo)))
    {
        plot.strMessage = "The range cannot be plotted";
        return plot;
    }
    SState& state = *m_pState;
    // The result line's texts come from a point with a value, if any: after
    // an error the engine reports no ignored text.
    double dValueX = view.dXFrom;
    bool bValueSeen = false;
    const Evaluation fEvaluate = [&state, &dValueX, &bValueSeen](double dAt, double& dY)
    {
        state.dX = dAt;
        try
        {
            dY = state.compiled.Evaluate();
            if (!bValueSeen)
            {
                bValueSeen = true;
                dValueX = dAt;
            }
            return true;
        }
        catch (...)
        {
            return false;
        }
    };
    SSampledCurve curve = SampleCurve(fEvaluate, view, size);
    plot.view = curve.view;
    plot.lEvaluations = curve.lEvaluations;
    plot.vecSegments = std::move(curve.vecSegments);
    plot.bCurve = curve.bFinite;
    // When no value is finite, the first point's result line stands
    // instead of the curve.
    OrvaneText::SOutcome outcome = state.OutcomeAt(dValueX);
    if (!plot.bCurve)
        plot.strMessage = outcome.strLine;
    if (outcome.bIgnored)
        plot.vecWarnings.push_back(outcome.vecWarnings.back());
    return plot;
}

SPlot PlotExpression(const COrvaneParser& parser, std::u32string_view expression, const SView& view,
                     SPlotSize size)
{
    CPlotter plotter(parser, expression);
    return plotter.Plot(view, size);
}

} // namespace OrvanePlot

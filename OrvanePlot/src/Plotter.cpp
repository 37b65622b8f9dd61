#include <OrvanePlot/Plot.h>

#include "Sampling.h"

#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace OrvanePlot
{

namespace
{
// A name the text assigns to ("a" in "(a=a+x)*2"), and whether a use of it
// comes before the first assignment in the text.
struct SAssigned
{
    std::string strName;
    bool bUsedBefore = false;
};

// The names before an '=', read as the engine reads names; an evaluation
// runs through the text from left to right.
std::vector<SAssigned> AssignedNames(const std::string& strText)
{
    auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto isPart = [&isStart](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    std::vector<SAssigned> vecAssigned;
    std::vector<std::string> vecSeen; // each name once, in the order met
    for (std::size_t i = 0; i < strText.size();)
    {
        if (!isStart(strText[i]))
        {
            ++i;
            continue;
        }
        std::size_t nEnd = i;
        while (nEnd < strText.size() && isPart(strText[nEnd]))
            ++nEnd;
        std::string strName = strText.substr(i, nEnd - i);
        std::size_t nNext = nEnd;
        while (nNext < strText.size() && (strText[nNext] == ' ' || strText[nNext] == '\t'))
            ++nNext;
        const bool bSeen = std::find(vecSeen.begin(), vecSeen.end(), strName) != vecSeen.end();
        const bool bAssigned = nNext < strText.size() && strText[nNext] == '=';
        if (bAssigned && std::none_of(vecAssigned.begin(), vecAssigned.end(),
                                      [&strName](const SAssigned& a) { return a.strName == strName; }))
            vecAssigned.push_back(SAssigned{strName, bSeen});
        if (!bSeen)
            vecSeen.push_back(std::move(strName));
        i = nEnd;
    }
    return vecAssigned;
}
} // namespace

struct CPlotter::SState
{
    SState(const COrvaneParser& original, std::u32string_view expression)
        : parser(original), strExpression(expression), pX(&parser.Variable("x"))
    {
        // x exists before the text is compiled, so that the expression reads
        // the variable that the plot sets.
        const std::string strText = OrvaneText::ToCodePage(strExpression);
        compiled = parser.Compile(strText);
        for (const SAssigned& assigned : AssignedNames(strText))
        {
            if (assigned.strName == "x")
                continue;
            if (parser.GetVariables().count(assigned.strName) != 0)
            {
                try
                {
                    vecKept.emplace_back(assigned.strName, parser.Variable(assigned.strName));
                }
                catch (...)
                {
                    // A constant: an assignment to it fails, it keeps its value.
                }
            }
            else if (assigned.bUsedBefore)
            {
                // Created by an evaluation and read before the next one
                // assigns it (c+(c=x)): it must be erased in between.
                bErase = true;
            }
        }
        if (bErase)
            mapVariables = parser.GetVariables();
        Point();
    }

    // The variables the expression assigns as the calculator has them, each
    // point from there: what one evaluation assigned (a=a+x) does not reach
    // the next.
    void Restore()
    {
        if (bErase && parser.GetVariables().size() != mapVariables.size())
        {
            parser.ResetVariables();
            for (const auto& [strName, dValue] : mapVariables)
                if (parser.GetVariables().count(strName) == 0)
                    parser.Variable(strName) = dValue;
            Point();
        }
        for (const auto& [pValue, dValue] : vecPointers)
            *pValue = dValue;
    }
    // The references to the variables, again after they were erased.
    void Point()
    {
        pX = &parser.Variable("x");
        vecPointers.clear();
        for (const auto& [strName, dValue] : vecKept)
            vecPointers.emplace_back(&parser.Variable(strName), dValue);
    }

    void SetX(double dAt)
    {
        Restore();
        *pX = dAt;
    }

    OrvaneText::SOutcome OutcomeAt(double dAt)
    {
        SetX(dAt);
        return OrvaneText::EvaluateExpression(compiled, strExpression);
    }

    COrvaneParser parser; // the copy: what the expression assigns stays here
    std::u32string strExpression;
    double* pX;
    COrvaneExpression compiled;
    std::vector<std::pair<std::string, double>> vecKept; // assigned, with the values they had
    std::vector<std::pair<double*, double>> vecPointers;
    bool bErase = false;
    std::map<std::string, double> mapVariables; // when bErase: as the calculator has them, with x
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
        state.SetX(dAt);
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

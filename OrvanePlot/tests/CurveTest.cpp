// The curve of an expression: where it breaks, the y range chosen, what the
// result line's texts say, and that the calculator stays as it was.
#include <OrvanePlot/Plot.h>

#include <OrvaneText/ResultText.h>

#include <OrvaneParser/OrvaneParser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using namespace OrvanePlot;

constexpr SPlotSize smallSize{200, 100};

SPlot Plot(const std::u32string& expression, const SView& view = DefaultView(), SPlotSize size = smallSize)
{
    COrvaneParser parser;
    return PlotExpression(parser, expression, view, size);
}

SView XRange(double dFrom, double dTo)
{
    SView view;
    view.dXFrom = dFrom;
    view.dXTo = dTo;
    return view;
}

std::string Utf8(const std::u32string& text)
{
    return std::string(text.begin(), text.end());
}

// Where the curve must be broken, and how it looks between the breaks.
TEST(Curve, BrokenAcrossGapsPolesAndJumps)
{
    struct SCase
    {
        std::u32string expression;
        std::size_t nSegments;
        std::vector<double> vecBreaks; // no segment reaches across these x
        double dFirstX;                // the curve starts here, within dNear
        double dNear;
    };
    const double pi = std::numbers::pi;
    const SCase cases[] = {
        // A gap for x <= 0; the curve runs down towards it until it leaves the view.
        {U"ln(x)", 1, {0}, 0, 1e-3},
        {U"sqrt(x)", 1, {0}, 0, 1e-12},
        {U"1/x", 2, {0}, -10, 0},
        {U"tan(x)", 7, {-5 * pi / 2, -3 * pi / 2, -pi / 2, pi / 2, 3 * pi / 2, 5 * pi / 2}, -10, 0},
        {U"abs(x)/x", 2, {0}, -10, 0},
        // Continuous curves, steep or bending, stay whole.
        {U"x", 1, {}, -10, 0},
        {U"exp(x)", 1, {}, -10, 0},
        {U"x^3", 1, {}, -10, 0},
        {U"sin(50*x)", 1, {}, -10, 0},
        {U"7", 1, {}, -10, 0},
    };
    // At 201 columns no column's edge falls on 0: the break is found between two.
    for (const SCase& c : cases)
        for (SPlotSize size : {smallSize, SPlotSize{201, 100}})
        {
            SCOPED_TRACE(Utf8(c.expression) + " on " + std::to_string(size.nWidth));
            const SPlot plot = Plot(c.expression, DefaultView(), size);
            ASSERT_TRUE(plot.bCurve) << plot.strMessage;
            ASSERT_EQ(plot.vecSegments.size(), c.nSegments);
            EXPECT_NEAR(plot.vecSegments.front().front().dX, c.dFirstX, c.dNear);
            for (const std::vector<SPoint>& segment : plot.vecSegments)
            {
                ASSERT_FALSE(segment.empty());
                const double dLeft = segment.front().dX;
                const double dRight = segment.back().dX;
                for (double dBreak : c.vecBreaks)
                    EXPECT_FALSE(dLeft < dBreak && dRight > dBreak) << dLeft << " to " << dRight;
                for (std::size_t i = 1; i < segment.size(); ++i)
                    EXPECT_LE(segment[i - 1].dX, segment[i].dX);
            }
        }
    // 0/0 at 0 alone, where a column's edge falls: the two sides run up to
    // it. Where no evaluation meets it, the curve is whole.
    const SPlot sinc = Plot(U"sin(x)/x");
    ASSERT_EQ(sinc.vecSegments.size(), 2u);
    EXPECT_EQ(Plot(U"sin(x)/x", DefaultView(), SPlotSize{201, 100}).vecSegments.size(), 1u);
    EXPECT_GT(sinc.vecSegments[0].back().dX, -1e-6);
    EXPECT_LT(sinc.vecSegments[1].front().dX, 1e-6);
    EXPECT_NEAR(sinc.vecSegments[0].back().dY, 1, 1e-6);
    // The jump's two sides are flat at -1 and 1.
    const SPlot sign = Plot(U"abs(x)/x");
    for (int nSide = 0; nSide < 2; ++nSide)
        for (const SPoint& point : sign.vecSegments[static_cast<std::size_t>(nSide)])
            EXPECT_EQ(point.dY, nSide == 0 ? -1 : 1);
}

// More evaluations where the curve bends, and its chords stay within a
// fraction of a pixel of it.
TEST(Curve, SampledMoreWhereItBends)
{
    const SPlot line = Plot(U"x");
    const SPlot wave = Plot(U"sin(3*x)*5");
    EXPECT_GE(line.lEvaluations, smallSize.nWidth + 1);
    // Every column's two edges are among the points.
    std::vector<double> vecXs;
    for (const SPoint& point : wave.vecSegments.at(0))
        vecXs.push_back(point.dX);
    for (int i = 0; i <= smallSize.nWidth; ++i)
    {
        const double dEdge = -10 + 20 * (static_cast<double>(i) / smallSize.nWidth);
        EXPECT_TRUE(std::any_of(vecXs.begin(), vecXs.end(),
                                [dEdge](double dX) { return std::fabs(dX - dEdge) < 1e-12; }))
            << dEdge;
    }
    EXPECT_GT(wave.lEvaluations, line.lEvaluations * 3 / 2);
    const std::vector<SPoint>& points = wave.vecSegments.at(0);
    const double dPixelsPerY = smallSize.nHeight / (wave.view.dYTo - wave.view.dYFrom);
    double dWorst = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        for (double t : {0.25, 0.5, 0.75})
        {
            const double dX = points[i - 1].dX + (points[i].dX - points[i - 1].dX) * t;
            const double dChord = points[i - 1].dY + (points[i].dY - points[i - 1].dY) * t;
            dWorst = std::max(dWorst, std::fabs(dChord - std::sin(3 * dX) * 5) * dPixelsPerY);
        }
    EXPECT_LT(dWorst, 0.5);
}

// y is chosen so that a pole does not flatten the rest, and padded.
TEST(Curve, DefaultYRange)
{
    struct SCase
    {
        std::u32string expression;
        double dFromAtMost; // the range holds [dFromAtMost, dToAtLeast]
        double dToAtLeast;
        double dFromAtLeast; // and lies within [dFromAtLeast, dToAtMost]
        double dToAtMost;
    };
    const SCase cases[] = {
        {U"1/x", -2, 2, -8, 8},     {U"tan(x)", -5, 5, -50, 50}, {U"exp(x)", 0, 22026.5, -2000, 24500},
        {U"x^2", -5, 105, -5, 105}, {U"x", -11, 11, -11, 11},    {U"7", 6, 8, 0, 14},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(Utf8(c.expression));
        const SPlot plot = Plot(c.expression);
        EXPECT_TRUE(plot.view.bAutoY);
        EXPECT_LE(plot.view.dYFrom, c.dFromAtMost);
        EXPECT_GE(plot.view.dYTo, c.dToAtLeast);
        EXPECT_GE(plot.view.dYFrom, c.dFromAtLeast);
        EXPECT_LE(plot.view.dYTo, c.dToAtMost);
    }
    // A y range given is kept.
    SView view = DefaultView();
    view.bAutoY = false;
    view.dYFrom = -1;
    view.dYTo = 2;
    const SPlot fixed = Plot(U"x^2", view);
    EXPECT_EQ(fixed.view.dYFrom, -1);
    EXPECT_EQ(fixed.view.dYTo, 2);
    // Every point can be drawn: none beyond a view's height past its edges.
    for (const auto& segment : fixed.vecSegments)
        for (const SPoint& point : segment)
        {
            EXPECT_GE(point.dY, -4);
            EXPECT_LE(point.dY, 5);
        }
}

// No curve: the error's result line stands instead, as the window's result
// line would give it for the same text.
TEST(Curve, MessageWhereThereIsNoCurve)
{
    const std::u32string expressions[] = {U"1/0*x", U"x+", U"y*x", U"sqrt(x)-sqrt(-x)-sqrt(-1)", U"(", U"x€"};
    for (const std::u32string& expression : expressions)
    {
        SCOPED_TRACE(Utf8(expression));
        const SPlot plot = Plot(expression);
        EXPECT_FALSE(plot.bCurve);
        EXPECT_TRUE(plot.vecSegments.empty());
        COrvaneParser parser;
        parser.Evaluate("x=-10");
        EXPECT_EQ(plot.strMessage, OrvaneText::EvaluateLine(parser, expression).strLine);
    }
    EXPECT_EQ(Plot(U"1/0*x").strMessage, "Mathematic error 2001 : Division by 0");
    // Nowhere finite is no curve either.
    EXPECT_FALSE(Plot(U"10^400+x").bCurve);
    // A view that cannot be plotted.
    EXPECT_FALSE(Plot(U"x", XRange(1, 1)).bCurve);
}

TEST(Curve, IgnoredTextNamedAsTheResultLineNamesIt)
{
    const SPlot plot = Plot(U"ln(x) 5");
    EXPECT_TRUE(plot.bCurve);
    EXPECT_EQ(plot.vecWarnings, std::vector<std::string>{"Warning: text ignored ('5')"});
    EXPECT_TRUE(Plot(U"ln(x)").vecWarnings.empty());
}

// The plot reads the calculator's variables and answers, and changes
// nothing in it: no answer, variable or warning, whatever it assigns or
// however it fails.
TEST(Curve, CalculatorUnchanged)
{
    COrvaneParser parser;
    parser.Evaluate("x=7");
    parser.Evaluate("a=2");
    parser.Evaluate("100");
    parser.Evaluate("0^0 4");
    const auto variables = parser.GetVariables();
    const auto answers = parser.GetAnswersHistory();
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
    ASSERT_TRUE(parser.GetIgnoredInput(lIgnoredPos, lIgnoredLength));
    ASSERT_TRUE(parser.HasWarning());
    auto expectUnchanged = [&]
    {
        EXPECT_EQ(parser.GetVariables(), variables);
        ASSERT_EQ(parser.GetAnswersHistory().size(), answers.size());
        for (std::size_t i = 0; i < answers.size(); ++i)
        {
            EXPECT_EQ(parser.GetAnswersHistory()[i].strExpression, answers[i].strExpression);
            EXPECT_EQ(parser.GetAnswersHistory()[i].dValue, answers[i].dValue);
        }
        EXPECT_TRUE(parser.HasWarning());
        EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");
        long lPos = 0;
        long lLength = 0;
        EXPECT_TRUE(parser.GetIgnoredInput(lPos, lLength));
        EXPECT_EQ(lPos, lIgnoredPos);
        EXPECT_EQ(lLength, lIgnoredLength);
    };

    const SPlot assigned = PlotExpression(parser, U"x=3", DefaultView(), smallSize);
    ASSERT_EQ(assigned.vecSegments.size(), 1u);
    for (const SPoint& point : assigned.vecSegments[0])
        EXPECT_EQ(point.dY, 3);
    expectUnchanged();

    const SPlot failed = PlotExpression(parser, U"(a=x)+(b=1)+1/0", DefaultView(), smallSize);
    EXPECT_FALSE(failed.bCurve);
    EXPECT_EQ(failed.strMessage, "Mathematic error 2001 : Division by 0");
    expectUnchanged();

    // The copy holds the calculator's variables and answers.
    CPlotter plotter(parser, U"a*x+Ans(2)+0^0");
    const SPlot read = plotter.Plot(DefaultView(), smallSize);
    EXPECT_EQ(read.vecSegments.at(0).back().dY, 2 * 10 + 100 + 1);
    EXPECT_EQ(plotter.ResultLineAt(0.5), "102. ; Warning: 0^0 replaced by 1");
    EXPECT_EQ(plotter.GetExpression(), U"a*x+Ans(2)+0^0");
    expectUnchanged();
}

// Every point is the expression's value on the calculator's variables as
// they are: what one evaluation assigns or creates is not there for the next.
TEST(Curve, EachPointFromTheCalculatorsVariables)
{
    COrvaneParser parser;
    parser.Evaluate("a=0");
    const struct
    {
        std::u32string expression;
        double dY; // at every point; NAN: no curve
        const char* pszResultLine;
    } cases[] = {
        {U"a=a+1+0*x", 1, "1."},
        {U"(a=a+x)-x", 0, "0."},
        {U"(c=1)+0*x", 1, "1."},
        // c does not exist before the assignment, at any point.
        {U"c+(c=x)", NAN, "Variable error 5003 : Undefined variable 'c'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Utf8(c.expression));
        CPlotter plotter(parser, c.expression);
        for (int nView = 0; nView < 2; ++nView)
        {
            const SPlot plot = plotter.Plot(XRange(-3, 5), smallSize);
            EXPECT_EQ(plot.bCurve, !std::isnan(c.dY));
            for (const std::vector<SPoint>& segment : plot.vecSegments)
                for (const SPoint& point : segment)
                    ASSERT_EQ(point.dY, c.dY) << point.dX;
            EXPECT_EQ(plotter.ResultLineAt(2), c.pszResultLine);
        }
    }
    EXPECT_EQ(parser.GetVariables().size(), 3u); // a, e, pi
}

// From 1e-300 wide to 1e300, anywhere on the scale: a curve in the range,
// every point finite and within a view's height of the view, and no more
// evaluations than the budget of each column.
TEST(Curve, RangesAcrossTheScale)
{
    for (int nExponent = -300; nExponent <= 300; nExponent += 25)
        for (const char32_t* pszExpression : {U"x", U"sin(x)", U"1/x", U"x-sin(x)"})
        {
            const std::u32string expression = pszExpression;
            const double dWidth = std::pow(10.0, nExponent);
            for (double dFrom : {-dWidth / 2, 0.0, std::min(dWidth * 1e4, 1e299)})
            {
                SCOPED_TRACE(Utf8(expression) + " from " + std::to_string(dFrom) + " width " +
                             std::to_string(dWidth));
                const SPlot plot = Plot(expression, XRange(dFrom, dFrom + dWidth));
                ASSERT_TRUE(plot.bCurve) << plot.strMessage;
                ASSERT_TRUE(IsPlottableRange(plot.view.dYFrom, plot.view.dYTo));
                EXPECT_LE(plot.lEvaluations, 101L * (smallSize.nWidth + 1));
                const double dHeight = plot.view.dYTo - plot.view.dYFrom;
                for (const auto& segment : plot.vecSegments)
                    for (const SPoint& point : segment)
                    {
                        ASSERT_GE(point.dX, dFrom);
                        ASSERT_LE(point.dX, dFrom + dWidth);
                        ASSERT_GE(point.dY, plot.view.dYFrom - dHeight * 1.0001);
                        ASSERT_LE(point.dY, plot.view.dYTo + dHeight * 1.0001);
                    }
            }
        }
}

} // namespace

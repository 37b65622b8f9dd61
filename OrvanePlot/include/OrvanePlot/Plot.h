// The curve of an expression as a function of x, for both front ends: what
// is drawn (polyline segments, or the message that stands instead of a
// curve), the view it is drawn over, and the axes' ticks and labels. No Qt,
// no drawing: each front end maps the model's numbers onto its own surface.
// Every text here is UTF-8.
#ifndef ORVANEPLOT_PLOT_H
#define ORVANEPLOT_PLOT_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class COrvaneParser;

namespace OrvanePlot
{

// The ranges a plot is drawn over. x is always given; y is chosen from the
// curve's values while bAutoY is true, and the plot's SPlot::view then holds
// the range that was chosen (so that view operations can start from it).
struct SView
{
    double dXFrom = -10;
    double dXTo = 10;
    bool bAutoY = true;
    double dYFrom = -10; // used when bAutoY is false
    double dYTo = 10;
};

// x from -10 to 10, y chosen from the values.
SView DefaultView();

// A range that a plot can be drawn over: both ends finite, from below to,
// and its width finite and at least the smallest normal double.
bool IsPlottableRange(double dFrom, double dTo);

// Reads "FROM:TO", two decimal numbers with a point and an exponent if
// need be ("-1e-3:2.5"): false, with nothing changed, unless they make a
// plottable range.
bool ParseRange(std::string_view strText, double& dFrom, double& dTo);

// View operations, pure: each returns the view moved, or the view unchanged
// when the move would leave the ranges a plot can show (an end beyond
// -1e300 or 1e300, a width below 1e-300 or below what the doubles resolve
// there, 1e-13 of the ends). An operation that moves y fixes the y range
// (bAutoY false).

// Moves the view by fractions of its width and height: 0.1 shows what lies
// a tenth of the width to the right (or of the height above).
SView PanView(const SView& view, double dFractionX, double dFractionY);

enum class EZoomAxes
{
    Both,
    X,
    Y
};
// Scales the ranges around the point (dX, dY), which stays where it is on
// the screen: a scale of 0.5 halves the width (zooms in), 2 doubles it.
SView ZoomView(const SView& view, double dScale, double dX, double dY, EZoomAxes axes = EZoomAxes::Both);
// Puts (dX, dY) at the centre, the ranges' widths kept.
SView CentreView(const SView& view, double dX, double dY);

struct SPoint
{
    double dX;
    double dY;
};

// One tick of an axis: where it is and its label.
struct STick
{
    double dValue;
    std::string strLabel;
};

// The ticks of an axis from dFrom to dTo drawn dLength units long: every
// multiple of the step in the range, the step 1, 2 or 5 times a power of
// ten, the smallest for which no two labels overlap. fLabelExtent gives a
// label's size along the axis in the same units (its width under an x axis,
// its height beside a y axis); dGap is the least room between two labels.
// One tick alone when no two labels fit; empty when the range is not
// plottable.
std::vector<STick> AxisTicks(double dFrom, double dTo, double dLength,
                             const std::function<double(const std::string&)>& fLabelExtent, double dGap);
// A tick's label for a step of that size: the result line's digits
// ("-2.5", "1 000", "0.001"), with as many decimals as the step needs and
// no trailing noise; for steps below 1e-8 or values from 1e15 on, the
// engine's exponent form ("1.5e-300", "2e+300").
std::string TickLabel(double dValue, double dStep);

// The size a plot is drawn at: pixels, or the dots of a terminal.
struct SPlotSize
{
    int nWidth = 0;
    int nHeight = 0;
};

// What is drawn for an expression over a view.
struct SPlot
{
    // A curve, perhaps with no segment in view; when false, strMessage is
    // what stands instead of it.
    bool bCurve = false;
    // The result line of the error that leaves no curve ("Syntax error 1001
    // : ..."), or of a value that is nowhere finite.
    std::string strMessage;
    // The texts the result line adds that hold for the whole curve: the
    // ignored text ("Warning: text ignored ('x')").
    std::vector<std::string> vecWarnings;
    // Polylines in the view's coordinates, ordered by x; the curve is broken
    // between two of them across an error, a value that is not finite, a
    // pole or a jump. Parts far above or below the view are cut off at a
    // height of the view beyond its edge, so every point can be drawn.
    std::vector<std::vector<SPoint>> vecSegments;
    // The view drawn, its y range filled in when it was chosen.
    SView view;
    // Evaluations made (at least one for each column).
    long lEvaluations = 0;
};

// Plots one expression on its own copy of a calculator's state (variables
// and answers), compiled once: the calculator it was made from is never
// changed, whatever the expression assigns or however it fails. x is a
// variable of the copy, set before each evaluation; every point starts from
// the calculator's variables, so what one evaluation assigns (a=a+x) does
// not reach the next. Plot may be called for as many views as needed, and
// the copy is kept between them.
class CPlotter
{
public:
    CPlotter(const COrvaneParser& parser, std::u32string_view expression);
    CPlotter(CPlotter&& other) noexcept;
    CPlotter& operator=(CPlotter&& other) noexcept;
    ~CPlotter();

    // The expression's text, as given.
    const std::u32string& GetExpression() const;
    // The curve over the view at that size (sizes below 1 count as 1).
    SPlot Plot(const SView& view, SPlotSize size);
    // The result line of the expression at x (as the window shows it, on the
    // copy): the value under the pointer.
    std::string ResultLineAt(double dX);

private:
    struct SState;
    std::unique_ptr<SState> m_pState;
};

// One plot, the copy made and dropped within.
SPlot PlotExpression(const COrvaneParser& parser, std::u32string_view expression, const SView& view,
                     SPlotSize size);

} // namespace OrvanePlot

#endif // ORVANEPLOT_PLOT_H

#include <OrvanePlot/Plot.h>

#include <cfloat>
#include <charconv>
#include <cmath>

namespace OrvanePlot
{
namespace
{
// The ends a view operation may reach, and the narrowest range it may make:
// below about 1e-13 of its place a range has too few doubles for its pixels.
constexpr double dMaxEnd = 1e300;
constexpr double dMinWidth = 1e-300;
constexpr double dMinRelativeWidth = 1e-13;

bool IsViewRange(double dFrom, double dTo)
{
    if (!IsPlottableRange(dFrom, dTo) || std::fabs(dFrom) > dMaxEnd || std::fabs(dTo) > dMaxEnd)
        return false;
    const double dWidth = dTo - dFrom;
    return dWidth >= dMinWidth && dWidth >= std::max(std::fabs(dFrom), std::fabs(dTo)) * dMinRelativeWidth;
}

// The view with new ranges, or unchanged when one of them cannot be shown.
SView Moved(const SView& view, double dXFrom, double dXTo, double dYFrom, double dYTo, bool bMovesY)
{
    if (!IsViewRange(dXFrom, dXTo) || (bMovesY && !IsViewRange(dYFrom, dYTo)))
        return view;
    SView moved = view;
    moved.dXFrom = dXFrom;
    moved.dXTo = dXTo;
    if (bMovesY)
    {
        moved.bAutoY = false;
        moved.dYFrom = dYFrom;
        moved.dYTo = dYTo;
    }
    return moved;
}

// The ends of a range scaled around dAt, computed from their distances to
// it so that the point stays where it is.
void Scale(double& dFrom, double& dTo, double dScale, double dAt)
{
    dFrom = dAt - (dAt - dFrom) * dScale;
    dTo = dAt + (dTo - dAt) * dScale;
}
} // namespace

SView DefaultView()
{
    return SView();
}

bool IsPlottableRange(double dFrom, double dTo)
{
    return std::isfinite(dFrom) && std::isfinite(dTo) && dFrom < dTo && std::isfinite(dTo - dFrom) &&
           dTo - dFrom >= DBL_MIN;
}

bool ParseRange(std::string_view strText, double& dFrom, double& dTo)
{
    // The colon that ends the first number: a number has none of its own.
    const std::size_t nColon = strText.find(':');
    if (nColon == std::string_view::npos)
        return false;
    auto readNumber = [](std::string_view strNumber, double& dValue)
    {
        // from_chars takes no leading '+'.
        if (!strNumber.empty() && strNumber.front() == '+')
            strNumber.remove_prefix(1);
        const auto result = std::from_chars(strNumber.data(), strNumber.data() + strNumber.size(), dValue);
        return !strNumber.empty() && result.ec == std::errc() &&
               result.ptr == strNumber.data() + strNumber.size();
    };
    double dReadFrom = 0;
    double dReadTo = 0;
    if (!readNumber(strText.substr(0, nColon), dReadFrom) ||
        !readNumber(strText.substr(nColon + 1), dReadTo) || !IsPlottableRange(dReadFrom, dReadTo))
        return false;
    dFrom = dReadFrom;
    dTo = dReadTo;
    return true;
}

SView PanView(const SView& view, double dFractionX, double dFractionY)
{
    const double dDx = (view.dXTo - view.dXFrom) * dFractionX;
    const double dDy = (view.dYTo - view.dYFrom) * dFractionY;
    return Moved(view, view.dXFrom + dDx, view.dXTo + dDx, view.dYFrom + dDy, view.dYTo + dDy,
                 dFractionY != 0);
}

SView ZoomView(const SView& view, double dScale, double dX, double dY, EZoomAxes axes)
{
    if (!(dScale > 0) || !std::isfinite(dScale))
        return view;
    double dXFrom = view.dXFrom;
    double dXTo = view.dXTo;
    double dYFrom = view.dYFrom;
    double dYTo = view.dYTo;
    if (axes != EZoomAxes::Y)
        Scale(dXFrom, dXTo, dScale, dX);
    if (axes != EZoomAxes::X)
        Scale(dYFrom, dYTo, dScale, dY);
    return Moved(view, dXFrom, dXTo, dYFrom, dYTo, axes != EZoomAxes::X);
}

SView CentreView(const SView& view, double dX, double dY)
{
    const double dHalfWidth = (view.dXTo - view.dXFrom) / 2;
    const double dHalfHeight = (view.dYTo - view.dYFrom) / 2;
    return Moved(view, dX - dHalfWidth, dX + dHalfWidth, dY - dHalfHeight, dY + dHalfHeight, true);
}

} // namespace OrvanePlot

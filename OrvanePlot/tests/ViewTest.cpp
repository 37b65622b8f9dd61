// The view operations of the plot window and the ranges orvane-cli reads.
#include <OrvanePlot/Plot.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace OrvanePlot;

SView Fixed(double dXFrom, double dXTo, double dYFrom, double dYTo)
{
    SView view;
    view.dXFrom = dXFrom;
    view.dXTo = dXTo;
    view.bAutoY = false;
    view.dYFrom = dYFrom;
    view.dYTo = dYTo;
    return view;
}

void ExpectView(const SView& view, double dXFrom, double dXTo, bool bAutoY, double dYFrom, double dYTo)
{
    EXPECT_DOUBLE_EQ(view.dXFrom, dXFrom);
    EXPECT_DOUBLE_EQ(view.dXTo, dXTo);
    EXPECT_EQ(view.bAutoY, bAutoY);
    EXPECT_DOUBLE_EQ(view.dYFrom, dYFrom);
    EXPECT_DOUBLE_EQ(view.dYTo, dYTo);
}

TEST(View, OperationsMoveTheRangesAsAsked)
{
    const SView shown = []
    {
        SView view = DefaultView(); // as a plot returns it, y chosen
        view.dYFrom = -1;
        view.dYTo = 3;
        return view;
    }();
    ExpectView(DefaultView(), -10, 10, true, -10, 10);
    // Panning along x alone keeps y chosen from the values.
    ExpectView(PanView(shown, 0.1, 0), -8, 12, true, -1, 3);
    ExpectView(PanView(shown, -0.5, 0.25), -20, 0, false, 0, 4);
    // The point zoomed around stays where it is.
    ExpectView(ZoomView(shown, 0.5, 5, 1), -2.5, 7.5, false, 0, 2);
    ExpectView(ZoomView(shown, 2, 0, 0, EZoomAxes::X), -20, 20, true, -1, 3);
    ExpectView(ZoomView(shown, 2, 0, 3, EZoomAxes::Y), -10, 10, false, -5, 3);
    ExpectView(CentreView(shown, 3, 4), -7, 13, false, 2, 6);
    // A scale that is no scale changes nothing.
    ExpectView(ZoomView(shown, 0, 0, 0), -10, 10, true, -1, 3);
    ExpectView(ZoomView(shown, NAN, 0, 0), -10, 10, true, -1, 3);
}

// Zooming and panning as far as one likes ends at the ranges a plot can show
// and stays there: from 1e-300 (or the doubles' resolution near the view)
// to ends at 1e300.
TEST(View, OperationsStopAtTheEndsOfTheScale)
{
    struct SCase
    {
        SView start;
        double dScale;
        double dPan;
    };
    const SCase cases[] = {
        {Fixed(-1, 1, -1, 1), 0.5, 0},
        {Fixed(1e6, 1e6 + 1, 1e6, 1e6 + 1), 0.5, 0},
        {Fixed(-1, 1, -1, 1), 2, 0},
        {Fixed(-1e299, 1e299, -1, 1), 1, 0.5},
        {Fixed(-1e299, 1e299, -1, 1), 1, -0.5},
    };
    for (const SCase& c : cases)
    {
        SView view = c.start;
        for (int i = 0; i < 5000; ++i)
        {
            const double dCentre = view.dXFrom / 2 + view.dXTo / 2;
            view = c.dPan != 0 ? PanView(view, c.dPan, c.dPan) : ZoomView(view, c.dScale, dCentre, dCentre);
            for (auto [dFrom, dTo] : {std::pair(view.dXFrom, view.dXTo), std::pair(view.dYFrom, view.dYTo)})
            {
                ASSERT_TRUE(IsPlottableRange(dFrom, dTo));
                ASSERT_LE(std::fabs(dFrom), 1e300);
                ASSERT_LE(std::fabs(dTo), 1e300);
                ASSERT_GE(dTo - dFrom, 1e-300);
                ASSERT_GE(dTo - dFrom, std::fabs(dFrom) * 1e-13);
            }
        }
        // It went as far as it could.
        const double dWidth = view.dXTo - view.dXFrom;
        if (c.dScale < 1)
            EXPECT_LT(dWidth, std::max(2e-300, std::fabs(view.dXFrom) * 4e-13));
        else if (c.dScale > 1)
            EXPECT_GT(dWidth, 0.5e300);
        else
            EXPECT_GT(std::max(std::fabs(view.dXFrom), std::fabs(view.dXTo)), 0.5e300);
    }
}

TEST(ParseRange, TwoNumbersThatMakeARange)
{
    struct SCase
    {
        const char* pszText;
        bool bRange;
        double dFrom;
        double dTo;
    };
    const SCase cases[] = {
        {"-1:2", true, -1, 2},
        {"1e-3:2.5", true, 1e-3, 2.5},
        {"+1:+2", true, 1, 2},
        {"-1e-300:1e-300", true, -1e-300, 1e-300},
        {"-5e299:5e299", true, -5e299, 5e299},
        {"2:1", false, 0, 0},
        {"1:1", false, 0, 0},
        {"a:b", false, 0, 0},
        {"1:", false, 0, 0},
        {":1", false, 0, 0},
        {"1", false, 0, 0},
        {"1:2:3", false, 0, 0},
        {" 1:2", false, 0, 0},
        {"nan:1", false, 0, 0},
        {"-inf:1", false, 0, 0},
        {"-1e308:1e308", false, 0, 0}, // its width is not a double
    };
    for (const SCase& c : cases)
    {
        double dFrom = 0;
        double dTo = 0;
        EXPECT_EQ(ParseRange(c.pszText, dFrom, dTo), c.bRange) << c.pszText;
        EXPECT_EQ(dFrom, c.dFrom) << c.pszText;
        EXPECT_EQ(dTo, c.dTo) << c.pszText;
    }
}

} // namespace

// The sampling of a function of x for a plot, apart from the engine: what
// is evaluated comes in as a callable, so that the curve's shape can be
// checked on plain functions too.
#ifndef ORVANEPLOT_SAMPLING_H
#define ORVANEPLOT_SAMPLING_H

#include <OrvanePlot/Plot.h>

#include <functional>
#include <vector>

namespace OrvanePlot
{

// Evaluates at x: false for an error, else the value in dY (which may be
// infinite or not a number).
using Evaluation = std::function<bool(double dX, double& dY)>;

struct SSampledCurve
{
    std::vector<std::vector<SPoint>> vecSegments;
    SView view; // the y range filled in when it was chosen
    long lEvaluations = 0;
    bool bFinite = false; // at least one value was finite
};

// The curve over the view at that size: values at every column's edges,
// then more where the curve bends, and along the edges of gaps and jumps.
SSampledCurve SampleCurve(const Evaluation& fEvaluate, const SView& view, SPlotSize size);

// The y range chosen for values (finite, in any order): all of them, unless
// a few far values (a pole's) would flatten the rest, then padded.
void ChooseYRange(std::vector<double> vecValues, double& dFrom, double& dTo);

} // namespace OrvanePlot

#endif // ORVANEPLOT_SAMPLING_H

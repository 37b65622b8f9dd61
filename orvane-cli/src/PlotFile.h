// A plot written to a file through cairo, which is loaded only then.
#ifndef ORVANECLI_PLOTFILE_H
#define ORVANECLI_PLOTFILE_H

#include "Plotting.h"

#include <string>

// Draws the plot at request.nColumns by request.nRows pixels into
// request.strFile, in its format; plot receives what was drawn. A plot
// without a curve writes no file. False, with the reason in strProblem,
// when the file or cairo fails.
bool WritePlotFile(OrvanePlot::CPlotter& plotter, const SPlotRequest& request, OrvanePlot::SPlot& plot,
                   std::string& strProblem);

#endif // ORVANECLI_PLOTFILE_H

// orvane-cli's plots: the curve of an expression in x drawn with braille
// dots on the terminal, or written to an SVG, PNG or PDF file through cairo.
#ifndef ORVANECLI_PLOTTING_H
#define ORVANECLI_PLOTTING_H

#include <OrvanePlot/Plot.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class COrvaneParser;

enum class EPlotFile
{
    Svg,
    Png,
    Pdf
};

// The file's format by its extension (.svg, .png, .pdf, in any case).
std::optional<EPlotFile> PlotFileOf(std::string_view strFile);
// The largest count of either side of a plot: cells or pixels.
constexpr int kMaxPlotSide = 10000;
// "COLUMNSxROWS", each a whole number from nMin to kMaxPlotSide.
bool ParsePlotSize(std::string_view strText, int nMinColumns, int nMinRows, int& nColumns, int& nRows);

// The smallest terminal plot: a few cells of curve beside the labels.
constexpr int kMinPlotColumns = 16;
constexpr int kMinPlotRows = 4;

struct SPlotRequest
{
    OrvanePlot::SView view;
    int nColumns = 80; // cells of the terminal, or pixels of a file
    int nRows = 24;
    std::string strFile; // empty for the terminal
    EPlotFile file = EPlotFile::Svg;
};

struct SPlotResult
{
    // 0 drawn, 1 no curve (the message is the line), 2 the file could not be
    // written (strProblem says why).
    int nStatus = 0;
    // UTF-8 lines for standard output: the plot and the warnings that hold
    // for the whole curve, or the message that stands instead of it.
    std::vector<std::string> vecLines;
    std::string strProblem;
};

// The plot of the expression on a copy of the engine's state; bUnicode
// draws with braille dots and box lines, else with ASCII.
SPlotResult Plot(const COrvaneParser& parser, std::u32string_view expression, const SPlotRequest& request,
                 bool bUnicode);

// The rows of a terminal plot, nColumns by nRows cells: the curve in
// braille dots (two by four to a cell), the y axis with its numbers on the
// left, the x axis and its numbers below.
std::vector<std::string> BrailleRows(OrvanePlot::CPlotter& plotter, const OrvanePlot::SView& view,
                                     int nColumns, int nRows, bool bUnicode, OrvanePlot::SPlot& plot);

#endif // ORVANECLI_PLOTTING_H

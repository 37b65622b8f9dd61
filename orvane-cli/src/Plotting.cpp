/*
 * Draws a function of x as rows of terminal text, or hands it to WritePlotFile when the request
 * names a file. Plot picks the route, and both routes fill the same SPlot, from which it then
 * tells a curve with warnings from a message without a curve. For the terminal, BrailleRows
 * settles how much width the y numbers take, maps the sampled segments onto the finer grid of
 * CDots and lays axes and numbers around the resulting cells. PlotFileOf and ParsePlotSize draw
 * nothing: they check option text.
 */
#include "Plotting.h"

#include "PlotFile.h"

#include <OrvaneText/CodePage.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <strings.h>

namespace
{
using OrvanePlot::SPlot;
using OrvanePlot::SPoint;
using OrvanePlot::STick;
using OrvanePlot::SView;

// The dots of the plot area, two columns and four rows to a cell.
class CDots
{
public:
    CDots(int nColumns, int nRows)
        : m_nWidth(2 * nColumns), m_nHeight(4 * nRows),
          m_vecDots(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight), false)
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Dots outside the area are dropped, so Line may be given ends beyond the edges; Get checks
    // nothing and needs coordinates inside.
    void Set(long lX, long lY)
    {
        if (lX >= 0 && lX < m_nWidth && lY >= 0 && lY < m_nHeight)
            m_vecDots[static_cast<std::size_t>(lY) * static_cast<std::size_t>(m_nWidth) +
                      static_cast<std::size_t>(lX)] = true;
    }
    bool Get(int nX, int nY) const
    {
        return m_vecDots[static_cast<std::size_t>(nY) * static_cast<std::size_t>(m_nWidth) +
                         static_cast<std::size_t>(nX)];
    }

    // A line between two points in dots, every dot it passes through set.
    void Line(double dX0, double dY0, double dX1, double dY1)
    {
        // The longer side sets the number of steps, so neighbouring samples are at most one dot
        // apart either way and the line has no gaps: (0,0) to (3,1) takes 3 steps and sets (0,0),
        // (1,0), (2,1) and (3,1).
        const double dSteps = std::ceil(std::max(std::fabs(dX1 - dX0), std::fabs(dY1 - dY0)));
        const long lSteps = static_cast<long>(dSteps);
        for (long i = 0; i <= lSteps; ++i)
        {
            // Two ends in the same place give no steps; the test avoids 0/0 and the one dot is
            // still set.
            const double t = lSteps == 0 ? 0 : static_cast<double>(i) / static_cast<double>(lSteps);
            Set(std::lround(dX0 + (dX1 - dX0) * t), std::lround(dY0 + (dY1 - dY0) * t));
        }
    }

    // The braille character of a cell: the dots 1 to 8 of the pattern.
    char32_t Cell(int nColumn, int nRow) const
    {
        // Unicode numbers the upper six dots down the left column, then the right, and the bottom
        // row last, hence the order of the bits. The top left and bottom right dots together give
        // 0x81, so U+2881.
        static constexpr unsigned kBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
        unsigned nPattern = 0;
        for (int nY = 0; nY < 4; ++nY)
            for (int nX = 0; nX < 2; ++nX)
                if (Get(2 * nColumn + nX, 4 * nRow + nY))
                    nPattern |= kBits[nY][nX];
        // An empty cell is a plain blank, not U+2800, so that BrailleRows can trim it at a row's
        // end and tell it from a drawn cell in ASCII.
        return nPattern == 0 ? U' ' : static_cast<char32_t>(0x2800 + nPattern);
    }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<bool> m_vecDots;
};

// Where a value falls among nDots dots from dFrom to dTo (the last dot at dTo).
double DotOf(double dValue, double dFrom, double dTo, int nDots)
{
    // The factor is nDots - 1 because the dots have one gap fewer than their number: among 152
    // dots from -10 to 10, 0 falls at 75.5. dFrom and dTo must differ.
    return (dValue - dFrom) / (dTo - dFrom) * (nDots - 1);
}

// A label counts as one whatever its text, since it takes one row of height; the x axis in
// BrailleRows measures its length instead.
std::vector<STick> YTicks(const SView& view, int nRows)
{
    return OrvanePlot::AxisTicks(
        view.dYFrom, view.dYTo, nRows, [](const std::string&) { return 1.0; }, 1);
}

std::size_t LabelWidth(const std::vector<STick>& vecTicks)
{
    std::size_t nWidth = 0;
    for (const STick& tick : vecTicks)
        nWidth = std::max(nWidth, tick.strLabel.size());
    return nWidth;
}
} // namespace

std::optional<EPlotFile> PlotFileOf(std::string_view strFile)
{
    const std::size_t nDot = strFile.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory: plots.svg/curve has no
    // extension.
    if (nDot == std::string_view::npos || strFile.find('/', nDot) != std::string_view::npos)
        return std::nullopt;
    const std::string strExtension(strFile.substr(nDot + 1));
    if (strcasecmp(strExtension.c_str(), "svg") == 0)
        return EPlotFile::Svg;
    if (strcasecmp(strExtension.c_str(), "png") == 0)
        return EPlotFile::Png;
    if (strcasecmp(strExtension.c_str(), "pdf") == 0)
        return EPlotFile::Pdf;
    return std::nullopt;
}

bool ParsePlotSize(std::string_view strText, int nMinColumns, int nMinRows, int& nColumns, int& nRows)
{
    const std::size_t nX = strText.find('x');
    if (nX == std::string_view::npos)
        return false;
    auto readCount = [](std::string_view strCount, int nMin, int& nValue)
    {
        int nRead = 0;
        const auto result = std::from_chars(strCount.data(), strCount.data() + strCount.size(), nRead);
        // from_chars stops at the first character that is no digit, so the end is compared too: in
        // 80x24x2 the second count is 24x2 and fails. An overflow arrives as an error code.
        if (strCount.empty() || strCount.front() == '-' || result.ec != std::errc() ||
            result.ptr != strCount.data() + strCount.size() || nRead < nMin || nRead > kMaxPlotSide)
            return false;
        nValue = nRead;
        return true;
    };
    int nReadColumns = 0;
    int nReadRows = 0;
    if (!readCount(strText.substr(0, nX), nMinColumns, nReadColumns) ||
        !readCount(strText.substr(nX + 1), nMinRows, nReadRows))
        return false;
    // Written only when both counts are good, so a refused size leaves the caller's values as they
    // were.
    nColumns = nReadColumns;
    nRows = nReadRows;
    return true;
}

std::vector<std::string> BrailleRows(OrvanePlot::CPlotter& plotter, const SView& view, int nColumns,
                                     int nRows, bool bUnicode, SPlot& plot)
{
    // The x axis and its numbers take the two last rows; the y numbers, as
    // wide as the widest, and the y axis the first columns. Their width
    // depends on the y range, chosen from the curve drawn beside them.
    const int nPlotRows = nRows - 2;
    std::size_t nLabelWidth = 0;
    std::vector<STick> vecYTicks;
    // The first pass reserves no width for the numbers. If they turn out 3 wide in 80 columns, the
    // curve is plotted again in 76 instead of 79, which may change the y range and so the numbers;
    // three passes bound this.
    for (int nPass = 0; nPass < 3; ++nPass)
    {
        const int nPlotColumns = nColumns - static_cast<int>(nLabelWidth) - 1;
        plot = plotter.Plot(view, OrvanePlot::SPlotSize{2 * nPlotColumns, 4 * nPlotRows});
        if (!plot.bCurve)
            return {};
        vecYTicks = YTicks(plot.view, nPlotRows);
        const std::size_t nNeeded = LabelWidth(vecYTicks);
        // Narrower numbers keep the width already reserved, which ends the loop. On every way out
        // nLabelWidth is at least the widest label.
        if (nNeeded <= nLabelWidth)
            break;
        nLabelWidth = nNeeded;
    }
    // Worked out again because the last pass may have widened the labels. Points are placed by
    // their values in the shown range, so a curve sampled for another width still fits the axes.
    const int nPlotColumns = nColumns - static_cast<int>(nLabelWidth) - 1;
    const SView& shown = plot.view;

    CDots dots(nPlotColumns, nPlotRows);
    auto dotX = [&](double dX) { return DotOf(dX, shown.dXFrom, shown.dXTo, dots.Width()); };
    // Rows count downwards.
    auto dotY = [&](double dY)
    { return (shown.dYTo - dY) / (shown.dYTo - shown.dYFrom) * (dots.Height() - 1); };
    for (const std::vector<SPoint>& segment : plot.vecSegments)
    {
        // A segment of a single point has no line to draw, so its first point is set on its own.
        dots.Set(std::lround(dotX(segment.front().dX)), std::lround(dotY(segment.front().dY)));
        for (std::size_t i = 1; i < segment.size(); ++i)
            dots.Line(dotX(segment[i - 1].dX), dotY(segment[i - 1].dY), dotX(segment[i].dX),
                      dotY(segment[i].dY));
    }

    // The cell of a tick: that of the dot its value falls on.
    std::vector<std::u32string> vecRows(static_cast<std::size_t>(nRows));
    // The pointers refer into vecYTicks, which must not change from here on. The first tick to
    // claim a row keeps it.
    std::vector<const STick*> vecRowTicks(static_cast<std::size_t>(nPlotRows), nullptr);
    for (const STick& tick : vecYTicks)
    {
        const long lRow = std::lround(dotY(tick.dValue)) / 4;
        if (lRow >= 0 && lRow < nPlotRows && vecRowTicks[static_cast<std::size_t>(lRow)] == nullptr)
            vecRowTicks[static_cast<std::size_t>(lRow)] = &tick;
    }
    for (int nRow = 0; nRow < nPlotRows; ++nRow)
    {
        std::u32string& row = vecRows[static_cast<std::size_t>(nRow)];
        const STick* pTick = vecRowTicks[static_cast<std::size_t>(nRow)];
        const std::string strLabel = pTick != nullptr ? pTick->strLabel : "";
        // Pads on the left so that the numbers end at the axis; the subtraction cannot wrap, as no
        // label is wider than nLabelWidth.
        row.append(nLabelWidth - strLabel.size(), U' ');
        row += OrvaneText::DecodeUtf8(strLabel);
        row += pTick != nullptr ? (bUnicode ? U'┤' : U'+') : (bUnicode ? U'│' : U'|');
        for (int nColumn = 0; nColumn < nPlotColumns; ++nColumn)
        {
            const char32_t cell = dots.Cell(nColumn, nRow);
            row += bUnicode || cell == U' ' ? cell : U'*';
        }
    }

    // The x axis with a mark under each tick, and the numbers centred below
    // them, none overlapping its neighbour or leaving the row.
    const std::vector<STick> vecXTicks = OrvanePlot::AxisTicks(
        shown.dXFrom, shown.dXTo, nPlotColumns,
        [](const std::string& strLabel) { return static_cast<double>(strLabel.size()); }, 2);
    std::u32string& axis = vecRows[static_cast<std::size_t>(nPlotRows)];
    axis.assign(nLabelWidth, U' ');
    axis += bUnicode ? U'└' : U'+';
    axis.append(static_cast<std::size_t>(nPlotColumns), bUnicode ? U'─' : U'-');
    std::u32string& labels = vecRows[static_cast<std::size_t>(nPlotRows) + 1];
    // Filled to the full width so that each label below replaces blanks in place.
    labels.assign(static_cast<std::size_t>(nColumns), U' ');
    long lLabelsEnd = 0; // the first column free after the last label
    for (const STick& tick : vecXTicks)
    {
        // Two dots make a column, and the axis takes one: with labels 3 wide and 152 dots, x = 0
        // in -10 to 10 rounds to dot 76, so column 3 + 1 + 38 = 42.
        const long lColumn = static_cast<long>(nLabelWidth) + 1 + std::lround(dotX(tick.dValue)) / 2;
        if (lColumn <= static_cast<long>(nLabelWidth) || lColumn >= nColumns)
            continue;
        axis[static_cast<std::size_t>(lColumn)] = bUnicode ? U'┬' : U'+';
        const long lLength = static_cast<long>(tick.strLabel.size());
        if (lLength > nColumns)
            continue;
        // Centred under the mark, then pushed inside the row; the length test above keeps the
        // upper bound from going below zero.
        const long lStart = std::clamp(lColumn - lLength / 2, 0L, nColumns - lLength);
        // At least one blank stays between labels: after one that ends at column 42 lLabelsEnd is
        // 43, and the next may start at 44. A skipped label keeps its mark on the axis.
        if (lLabelsEnd > 0 && lStart <= lLabelsEnd)
            continue;
        labels.replace(static_cast<std::size_t>(lStart), static_cast<std::size_t>(lLength),
                       OrvaneText::DecodeUtf8(tick.strLabel));
        lLabelsEnd = lStart + lLength;
    }

    std::vector<std::string> vecLines;
    for (std::u32string& row : vecRows)
    {
        while (!row.empty() && row.back() == U' ')
            row.pop_back();
        vecLines.push_back(OrvaneText::EncodeUtf8(row));
    }
    return vecLines;
}

SPlotResult Plot(const COrvaneParser& parser, std::u32string_view expression, const SPlotRequest& request,
                 bool bUnicode)
{
    SPlotResult result;
    OrvanePlot::CPlotter plotter(parser, expression);
    SPlot plot;
    if (request.strFile.empty())
        result.vecLines = BrailleRows(plotter, request.view, request.nColumns, request.nRows, bUnicode, plot);
    else if (!WritePlotFile(plotter, request, plot, result.strProblem))
    {
        // Returned before bCurve is looked at, so a failed file is not reported as a missing
        // curve.
        result.nStatus = 2;
        return result;
    }
    if (!plot.bCurve)
    {
        result.nStatus = 1;
        result.vecLines = {plot.strMessage};
        return result;
    }
    // The warnings follow the rows of a terminal plot; for a file they are the only lines.
    result.vecLines.insert(result.vecLines.end(), plot.vecWarnings.begin(), plot.vecWarnings.end());
    return result;
}

/*
 * Writes a plot as a PNG, SVG or PDF picture through cairo, whose functions are looked up at run
 * time. WritePlotFile first asks the plotter whether there is a curve, then loads cairo, creates a
 * surface for the format and has CPlotDrawing draw on it. The plot is sampled again there, for the
 * frame that remains once the axis labels have their room. Output passes from cairo through
 * WriteToSink to a stdio file, and SSink brings the first write error back. Such an error may show
 * only when the surface is finished or the file closed, so success is decided after both.
 */
#include "PlotFile.h"

#include "RuntimeLibrary.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
using OrvanePlot::SPlot;
using OrvanePlot::SPoint;
using OrvanePlot::STick;
using OrvanePlot::SView;

// cairo, loaded when a file is written, so that orvane-cli's other uses do
// not load it and the twenty libraries it pulls in.
struct SCairo
{
    // The types come from cairo's own headers, so calls through the pointers are checked like
    // direct ones. A pointer added here also needs its Find in LoadCairo.
    decltype(&::cairo_create) pfnCreate;
    decltype(&::cairo_destroy) pfnDestroy;
    decltype(&::cairo_status) pfnStatus;
    decltype(&::cairo_status_to_string) pfnStatusToString;
    decltype(&::cairo_surface_destroy) pfnSurfaceDestroy;
    decltype(&::cairo_surface_finish) pfnSurfaceFinish;
    decltype(&::cairo_surface_status) pfnSurfaceStatus;
    decltype(&::cairo_image_surface_create) pfnImageSurfaceCreate;
    decltype(&::cairo_surface_write_to_png_stream) pfnWriteToPngStream;
    decltype(&::cairo_svg_surface_create_for_stream) pfnSvgSurfaceCreateForStream;
    decltype(&::cairo_pdf_surface_create_for_stream) pfnPdfSurfaceCreateForStream;
    decltype(&::cairo_set_source_rgb) pfnSetSourceRgb;
    decltype(&::cairo_paint) pfnPaint;
    decltype(&::cairo_rectangle) pfnRectangle;
    decltype(&::cairo_stroke) pfnStroke;
    decltype(&::cairo_move_to) pfnMoveTo;
    decltype(&::cairo_line_to) pfnLineTo;
    decltype(&::cairo_new_path) pfnNewPath;
    decltype(&::cairo_set_line_width) pfnSetLineWidth;
    decltype(&::cairo_set_line_cap) pfnSetLineCap;
    decltype(&::cairo_set_line_join) pfnSetLineJoin;
    decltype(&::cairo_clip) pfnClip;
    decltype(&::cairo_save) pfnSave;
    decltype(&::cairo_restore) pfnRestore;
    decltype(&::cairo_select_font_face) pfnSelectFontFace;
    decltype(&::cairo_set_font_size) pfnSetFontSize;
    decltype(&::cairo_text_extents) pfnTextExtents;
    decltype(&::cairo_font_extents) pfnFontExtents;
    decltype(&::cairo_show_text) pfnShowText;
};

// On failure strProblem holds the message; on success it is left alone. The pointers are used
// after the local library object is gone, so they rely on cairo staying loaded.
bool LoadCairo(SCairo& cairo, std::string& strProblem)
{
    CRuntimeLibrary library("libcairo.so.2");
    if (!library.IsLoaded())
    {
        strProblem = std::string("cannot load cairo to write the plot: ") + library.Error();
        return false;
    }
    library.Find(cairo.pfnCreate, "cairo_create");
    library.Find(cairo.pfnDestroy, "cairo_destroy");
    library.Find(cairo.pfnStatus, "cairo_status");
    library.Find(cairo.pfnStatusToString, "cairo_status_to_string");
    library.Find(cairo.pfnSurfaceDestroy, "cairo_surface_destroy");
    library.Find(cairo.pfnSurfaceFinish, "cairo_surface_finish");
    library.Find(cairo.pfnSurfaceStatus, "cairo_surface_status");
    library.Find(cairo.pfnImageSurfaceCreate, "cairo_image_surface_create");
    library.Find(cairo.pfnWriteToPngStream, "cairo_surface_write_to_png_stream");
    library.Find(cairo.pfnSvgSurfaceCreateForStream, "cairo_svg_surface_create_for_stream");
    library.Find(cairo.pfnPdfSurfaceCreateForStream, "cairo_pdf_surface_create_for_stream");
    library.Find(cairo.pfnSetSourceRgb, "cairo_set_source_rgb");
    library.Find(cairo.pfnPaint, "cairo_paint");
    library.Find(cairo.pfnRectangle, "cairo_rectangle");
    library.Find(cairo.pfnStroke, "cairo_stroke");
    library.Find(cairo.pfnMoveTo, "cairo_move_to");
    library.Find(cairo.pfnLineTo, "cairo_line_to");
    library.Find(cairo.pfnNewPath, "cairo_new_path");
    library.Find(cairo.pfnSetLineWidth, "cairo_set_line_width");
    library.Find(cairo.pfnSetLineCap, "cairo_set_line_cap");
    library.Find(cairo.pfnSetLineJoin, "cairo_set_line_join");
    library.Find(cairo.pfnClip, "cairo_clip");
    library.Find(cairo.pfnSave, "cairo_save");
    library.Find(cairo.pfnRestore, "cairo_restore");
    library.Find(cairo.pfnSelectFontFace, "cairo_select_font_face");
    library.Find(cairo.pfnSetFontSize, "cairo_set_font_size");
    library.Find(cairo.pfnTextExtents, "cairo_text_extents");
    library.Find(cairo.pfnFontExtents, "cairo_font_extents");
    library.Find(cairo.pfnShowText, "cairo_show_text");
    if (!library.IsComplete())
        strProblem = "cannot write the plot: the cairo library lacks a function";
    return library.IsComplete();
}

// The file cairo writes to; the first failed write is kept.
struct SSink
{
    // Null until the file is opened, which for a PNG is after the drawing.
    std::FILE* pFile = nullptr;
    int nError = 0;
};

// After one failure nothing more is written and each later call reports the error again, so nError
// keeps the first cause.
cairo_status_t WriteToSink(void* pClosure, const unsigned char* pData, unsigned int nLength)
{
    SSink& sink = *static_cast<SSink*>(pClosure);
    if (sink.nError == 0 && std::fwrite(pData, 1, nLength, sink.pFile) != nLength)
        sink.nError = errno != 0 ? errno : EIO;
    return sink.nError == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Lengths are in the surface's units: pixels in a PNG, points in SVG and PDF.
constexpr double kFontSize = 13;
constexpr double kMargin = 12;

// Draws one plot on a cairo context. It owns neither the context nor the function table, so both
// must outlive it. The font is chosen once in the constructor, and the measuring in Draw relies on
// it.
class CPlotDrawing
{
public:
    CPlotDrawing(const SCairo& cairo, cairo_t* pCairo) : m_cairo(cairo), m_pCairo(pCairo)
    {
        m_cairo.pfnSelectFontFace(m_pCairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        m_cairo.pfnSetFontSize(m_pCairo, kFontSize);
        cairo_font_extents_t font;
        m_cairo.pfnFontExtents(m_pCairo, &font);
        m_dAscent = font.ascent;
        m_dLineHeight = font.ascent + font.descent;
    }

    // The advance, not the width of the ink: text begun this far left of a point ends its pen
    // movement exactly there, which the right-aligned y labels need.
    double TextWidth(const std::string& strText) const
    {
        cairo_text_extents_t extents;
        m_cairo.pfnTextExtents(m_pCairo, strText.c_str(), &extents);
        return extents.x_advance;
    }

    // The plot, its axes and their labels on a surface nWidth by nHeight.
    void Draw(OrvanePlot::CPlotter& plotter, const SView& view, int nWidth, int nHeight, SPlot& plot)
    {
        // The y labels' width depends on the y range, chosen from the curve.
        double dLabelWidth = 0;
        std::vector<STick> vecYTicks;
        double dLeft = 0;
        const double dTop = kMargin;
        // Below the frame there is room for a gap of 6, one line of x labels and the margin. With
        // nHeight 400 and a line height of 15 the frame is 400 - 12 - 33 = 355 high.
        const double dHeight = nHeight - dTop - (kMargin + m_dLineHeight + 6);
        double dWidth = 0;
        auto yExtent = [this](const std::string&) { return m_dLineHeight; };
        // Wider labels narrow the frame, which means a new plot, perhaps with another y range and
        // other labels. The first pass reserves no label width; if the labels need 40, the second
        // starts the frame at 12 + 40 + 6 = 58 and ends the loop if its labels fit in 40. The
        // reserved width only grows, and the limit of three passes ends a search that does not
        // settle.
        for (int nPass = 0; nPass < 3; ++nPass)
        {
            // Labels too wide for the picture leave the curve a pixel.
            dLeft = std::min(kMargin + dLabelWidth + 6, nWidth - 2 * kMargin - 1);
            // Two margins stay free on the right. With nWidth 100, dLeft is at most 75, which
            // leaves a width of 1.
            dWidth = nWidth - dLeft - 2 * kMargin;
            plot = plotter.Plot(view,
                                OrvanePlot::SPlotSize{static_cast<int>(dWidth), static_cast<int>(dHeight)});
            if (!plot.bCurve)
                return;
            vecYTicks = OrvanePlot::AxisTicks(plot.view.dYFrom, plot.view.dYTo, dHeight, yExtent, 12);
            double dNeeded = 0;
            for (const STick& tick : vecYTicks)
                dNeeded = std::max(dNeeded, TextWidth(tick.strLabel));
            // Leaving here keeps dLeft, dWidth, the plot and the y ticks from the same pass, so
            // that they agree with each other.
            if (dNeeded <= dLabelWidth)
                break;
            dLabelWidth = dNeeded;
        }
        const SView& shown = plot.view;
        auto toX = [&](double dX)
        { return dLeft + (dX - shown.dXFrom) / (shown.dXTo - shown.dXFrom) * dWidth; };
        // cairo's y grows downwards, so the top of the range maps to dTop. For a range of -1 to 1
        // with dTop 12 and dHeight 355, 1 gives 12, 0 gives 189.5 and -1 gives 367.
        auto toY = [&](double dY)
        { return dTop + (shown.dYTo - dY) / (shown.dYTo - shown.dYFrom) * dHeight; };
        // Chosen after the loop, since the width they are spread over is settled only then.
        const std::vector<STick> vecXTicks = OrvanePlot::AxisTicks(
            shown.dXFrom, shown.dXTo, dWidth,
            [this](const std::string& strLabel) { return TextWidth(strLabel); }, 12);

        // Without this an image would stay black and a vector picture would have no background.
        m_cairo.pfnSetSourceRgb(m_pCairo, 1, 1, 1);
        m_cairo.pfnPaint(m_pCairo);
        // A light grid at the ticks, the lines through 0 darker, the frame.
        m_cairo.pfnSetLineWidth(m_pCairo, 1);
        for (const STick& tick : vecXTicks)
            GridLine(toX(tick.dValue), dTop, toX(tick.dValue), dTop + dHeight, tick.dValue == 0);
        for (const STick& tick : vecYTicks)
            GridLine(dLeft, toY(tick.dValue), dLeft + dWidth, toY(tick.dValue), tick.dValue == 0);
        // Drawn after the grid, so that the frame covers grid lines falling on its edges.
        m_cairo.pfnSetSourceRgb(m_pCairo, 0.3, 0.3, 0.3);
        m_cairo.pfnRectangle(m_pCairo, dLeft, dTop, dWidth, dHeight);
        m_cairo.pfnStroke(m_pCairo);

        m_cairo.pfnSetSourceRgb(m_pCairo, 0, 0, 0);
        for (const STick& tick : vecXTicks)
        {
            const double dTextWidth = TextWidth(tick.strLabel);
            // Centred on the tick but kept inside the picture. With nWidth 600, a label 60 wide at
            // x 576 would start at 546 and is moved to 540.
            const double dX = std::clamp(toX(tick.dValue) - dTextWidth / 2, 0.0, nWidth - dTextWidth);
            m_cairo.pfnMoveTo(m_pCairo, dX, dTop + dHeight + 6 + m_dAscent);
            m_cairo.pfnShowText(m_pCairo, tick.strLabel.c_str());
        }
        for (const STick& tick : vecYTicks)
        {
            // Right-aligned to end 6 before the frame, with the line's middle at the height of the
            // tick.
            m_cairo.pfnMoveTo(m_pCairo, dLeft - 6 - TextWidth(tick.strLabel),
                              toY(tick.dValue) - m_dLineHeight / 2 + m_dAscent);
            m_cairo.pfnShowText(m_pCairo, tick.strLabel.c_str());
        }

        // The curve, within the frame.
        m_cairo.pfnSave(m_pCairo);
        m_cairo.pfnRectangle(m_pCairo, dLeft, dTop, dWidth, dHeight);
        // Clipping also uses up the rectangle's path, so it is not stroked with the curve. A clip
        // can only be narrowed, so the restore at the end is what lifts it.
        m_cairo.pfnClip(m_pCairo);
        m_cairo.pfnSetSourceRgb(m_pCairo, 0.13, 0.37, 0.75);
        m_cairo.pfnSetLineWidth(m_pCairo, 1.5);
        // The round cap is what makes a line of no length visible; with cairo's default cap a lone
        // point would draw nothing.
        m_cairo.pfnSetLineCap(m_pCairo, CAIRO_LINE_CAP_ROUND);
        m_cairo.pfnSetLineJoin(m_pCairo, CAIRO_LINE_JOIN_ROUND);
        // Each segment is stroked as its own path, so no line bridges the gap to the next. A
        // segment must hold at least one point, as front() is read unconditionally.
        for (const std::vector<SPoint>& segment : plot.vecSegments)
        {
            m_cairo.pfnMoveTo(m_pCairo, toX(segment.front().dX), toY(segment.front().dY));
            // A point alone is drawn as a dot of the line's width.
            if (segment.size() == 1)
                m_cairo.pfnLineTo(m_pCairo, toX(segment.front().dX), toY(segment.front().dY));
            for (std::size_t i = 1; i < segment.size(); ++i)
                m_cairo.pfnLineTo(m_pCairo, toX(segment[i].dX), toY(segment[i].dY));
            m_cairo.pfnStroke(m_pCairo);
        }
        m_cairo.pfnRestore(m_pCairo);
    }

private:
    // Leaves its grey as the source colour; the caller sets its own colour before drawing anything
    // else.
    void GridLine(double dX0, double dY0, double dX1, double dY1, bool bZero)
    {
        const double dGrey = bZero ? 0.6 : 0.88;
        m_cairo.pfnSetSourceRgb(m_pCairo, dGrey, dGrey, dGrey);
        m_cairo.pfnMoveTo(m_pCairo, dX0, dY0);
        m_cairo.pfnLineTo(m_pCairo, dX1, dY1);
        m_cairo.pfnStroke(m_pCairo);
    }

    const SCairo& m_cairo;
    cairo_t* m_pCairo;
    double m_dAscent = 0;
    double m_dLineHeight = 0;
};
} // namespace

// Returns true both when the file was written and when there was no curve; plot.bCurve tells the
// two apart. This first plot has the size of the whole picture, and Draw replaces it with one
// sampled for the frame.
bool WritePlotFile(OrvanePlot::CPlotter& plotter, const SPlotRequest& request, SPlot& plot,
                   std::string& strProblem)
{
    // A text without a curve writes nothing, and leaves a file of that name
    // as it was.
    plot = plotter.Plot(request.view, OrvanePlot::SPlotSize{request.nColumns, request.nRows});
    if (!plot.bCurve)
        return true;
    SCairo cairo{};
    if (!LoadCairo(cairo, strProblem))
        return false;
    // The stream surfaces keep this address and write through it until they are finished, so it
    // must outlive them.
    SSink sink;
    // The vector formats stream as they are drawn; the image is drawn first.
    cairo_surface_t* pSurface = nullptr;
    // Opening empties an existing file, so it is put off until it is needed. It sets strProblem
    // itself when it fails.
    auto openFile = [&]
    {
        sink.pFile = std::fopen(request.strFile.c_str(), "wb");
        if (sink.pFile == nullptr)
            strProblem = "cannot write " + request.strFile + ": " + std::strerror(errno);
        return sink.pFile != nullptr;
    };
    const double dWidth = request.nColumns;
    const double dHeight = request.nRows;
    if (request.file == EPlotFile::Png)
        pSurface = cairo.pfnImageSurfaceCreate(CAIRO_FORMAT_RGB24, request.nColumns, request.nRows);
    else if (!openFile())
        return false;
    else if (request.file == EPlotFile::Svg)
        pSurface = cairo.pfnSvgSurfaceCreateForStream(WriteToSink, &sink, dWidth, dHeight);
    else
        pSurface = cairo.pfnPdfSurfaceCreateForStream(WriteToSink, &sink, dWidth, dHeight);

    cairo_t* pCairo = cairo.pfnCreate(pSurface);
    CPlotDrawing drawing(cairo, pCairo);
    drawing.Draw(plotter, request.view, request.nColumns, request.nRows, plot);
    // A cairo context keeps its first error and ignores later drawing, so one check after Draw is
    // enough. It has to come before the context is destroyed.
    cairo_status_t status = cairo.pfnStatus(pCairo);
    cairo.pfnDestroy(pCairo);
    bool bWritten = true;
    if (status == CAIRO_STATUS_SUCCESS && request.file == EPlotFile::Png)
    {
        // If this fails, the surface is still released below before false is returned, with the
        // message openFile set.
        bWritten = openFile();
        if (bWritten)
            status = cairo.pfnWriteToPngStream(pSurface, WriteToSink, &sink);
    }
    // Finishing writes out what a vector surface still holds, so the file must be open here, and
    // the status is read again afterwards.
    cairo.pfnSurfaceFinish(pSurface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo.pfnSurfaceStatus(pSurface);
    cairo.pfnSurfaceDestroy(pSurface);
    // Closing flushes stdio's buffer, so a full disk may show only here. The file is closed even
    // after an earlier error, which is then kept.
    if (sink.pFile != nullptr && std::fclose(sink.pFile) != 0 && sink.nError == 0)
        sink.nError = errno;
    if (!bWritten)
        return false;
    if (sink.nError != 0 || status != CAIRO_STATUS_SUCCESS)
    {
        // The system's error is preferred, as it names the cause where cairo would only report a
        // failed write.
        strProblem = "cannot write " + request.strFile + ": " +
                     (sink.nError != 0 ? std::strerror(sink.nError) : cairo.pfnStatusToString(status));
        ::unlink(request.strFile.c_str());
        return false;
    }
    return true;
}

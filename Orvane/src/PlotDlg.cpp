/*
 * Draws the curve of one expression over a movable view and reads values off it under the pointer.
 * Input handlers work out a new view and hand it to SetView, which marks the plot stale,
 * recomputes it through UpdatePlot and requests a redraw. m_plot holds the computed curve with the
 * ranges it covers, m_rcPlot the pixels those ranges map onto, and the four To... functions
 * convert between the two. UpdatePlot therefore has to run before anything that converts
 * coordinates or reads the curve. Until OnInitDialog sets m_pArea, a new expression is only
 * stored.
 */
#include "PlotDlg.h"

#include "FileDialog.h"

#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
constexpr UINT IDS_PLOT_CAPTION = 300;
constexpr UINT IDS_PLOT_CAPTION_EXPRESSION = 301;
constexpr UINT IDS_PLOT_RESET = 302;
constexpr UINT IDS_PLOT_COPY = 303;
constexpr UINT IDS_PLOT_SAVE = 304;
constexpr UINT IDS_PLOT_SAVE_FILTER = 305;
constexpr UINT IDS_PLOT_SAVE_TITLE = 306;
constexpr UINT IDS_PLOT_CANNOT_WRITE = 307;
constexpr UINT IDS_PLOT_DESCRIPTION = 308;
constexpr UINT IDS_PLOT_KEYS = 309;
constexpr UINT IDS_PLOT_POINT = 310;
constexpr UINT IDS_PLOT_NO_EXPRESSION = 312;
constexpr UINT IDS_PLOT_SAVED = 313;
constexpr UINT IDS_PLOT_DESCRIPTION_NO_VALUE = 314;

// A step of the arrow keys, in parts of the view; a step of + and -.
constexpr double PAN_STEP = 0.1;
// A factor on the width of the range, so below 1 zooms in; its inverse, 1.25, undoes one step
// exactly.
constexpr double ZOOM_STEP = 0.8;

// Room around the plotted rectangle, in pixels.
constexpr int MARGIN = 8;
constexpr int TICK_GAP = 12; // least room between two labels

// String nID with each "%s" replaced by the next text, in UTF-8 (the texts
// may hold characters the code page lacks).
std::string FormatUtf8(UINT nID, std::initializer_list<std::string> args)
{
    // The pattern comes from the string table in the code page and is converted first, so that
    // pattern and arguments are joined in one encoding.
    CString strFormat;
    strFormat.LoadString(nID);
    const std::string strPattern = OrvaneText::CodePageToUtf8(strFormat.GetString());
    std::string strText;
    auto itArg = args.begin();
    for (std::size_t i = 0; i < strPattern.size(); ++i)
    {
        // Placeholders are filled from left to right. An inserted text is not scanned again, so an
        // expression that itself contains "%s" is shown as typed. Once the arguments run out, a
        // further "%s" stays in the result as plain text.
        if (strPattern.compare(i, 2, "%s") == 0 && itArg != args.end())
        {
            strText += *itArg++;
            ++i;
        }
        else
        {
            strText += strPattern[i];
        }
    }
    return strText;
}

// A number as the result line shows it ("1 234.5", "-0.25").
std::string ResultNumber(double dValue)
{
    return OrvaneText::GroupThousands(OrvaneText::ValueText(dValue));
}

// Mixes each channel separately in integer arithmetic, truncating the change: 12 percent from 255
// towards 0 gives 255 - 30 = 225, and 55 percent gives 255 - 140 = 115.
COLORREF Blend(COLORREF crFrom, COLORREF crTo, int nPercent)
{
    auto mix = [nPercent](int nFrom, int nTo) { return nFrom + (nTo - nFrom) * nPercent / 100; };
    return RGB(mix(GetRValue(crFrom), GetRValue(crTo)), mix(GetGValue(crFrom), GetGValue(crTo)),
               mix(GetBValue(crFrom), GetBValue(crTo)));
}
} // namespace

CPlotDlg::CPlotDlg(CWnd* pParent) : CDialog(CPlotDlg::IDD, pParent), m_view(OrvanePlot::DefaultView())
{
    // The buttons run the same methods as the keys 0, Ctrl+C and Ctrl+S.
    MapControl(BN_CLICKED, IDC_PLOT_RESET, &CPlotDlg::OnResetView);
    MapControl(BN_CLICKED, IDC_PLOT_COPY, &CPlotDlg::OnCopy);
    MapControl(BN_CLICKED, IDC_PLOT_SAVE, &CPlotDlg::OnSave);
}

CPlotDlg::~CPlotDlg() = default;

BOOL CPlotDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // From here on m_pArea is set, which SetExpression, UpdatePlot and UpdateTexts take as the
    // sign that the controls exist.
    m_pArea = static_cast<CCustomControl*>(GetDlgItem(IDC_PLOT_AREA));
    m_pStaticPoint = static_cast<CStatic*>(GetDlgItem(IDC_PLOT_POINT));
    m_pButtonReset = static_cast<CButton*>(GetDlgItem(IDC_PLOT_RESET));
    m_pButtonCopy = static_cast<CButton*>(GetDlgItem(IDC_PLOT_COPY));
    m_pButtonSave = static_cast<CButton*>(GetDlgItem(IDC_PLOT_SAVE));

    CString strText;
    strText.LoadString(IDS_PLOT_RESET);
    m_pButtonReset->SetWindowText(strText);
    strText.LoadString(IDS_PLOT_COPY);
    m_pButtonCopy->SetWindowText(strText);
    strText.LoadString(IDS_PLOT_SAVE);
    m_pButtonSave->SetWindowText(strText);
    strText.LoadString(IDS_PLOT_KEYS);
    m_pArea->SetToolTipText(OrvaneText::CodePageToUtf8(strText.GetString()));
    // These name the shortcuts handled in OnChar and PreTranslateMessage, so a key changed there
    // has to be changed here as well.
    m_pButtonReset->SetToolTipText("0");
    m_pButtonCopy->SetToolTipText("Ctrl+C");
    m_pButtonSave->SetToolTipText("Ctrl+S");

    const CDialogUnits& du = GetDialogUnits();
    // OnSize compares the window with this size in pixels, so it has to be in the same unit as the
    // places recorded below.
    m_sizeTemplate = CSize{du.ToPixelsX(GetTemplate()->cx), du.ToPixelsY(GetTemplate()->cy)};
    for (CWnd* pWnd :
         std::initializer_list<CWnd*>{m_pArea, m_pStaticPoint, m_pButtonReset, m_pButtonCopy, m_pButtonSave})
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        m_vecLayout.emplace_back(pWnd, rc);
    }

    m_pArea->SetHandler(this);
    // An expression may have been set before the controls existed; the title has to show it now.
    // The curve itself follows with the first drawing, since m_bStale is still true.
    UpdateTexts();
    m_pArea->SetFocus();
    // FALSE tells the dialog code that the focus has already been set; TRUE would let it move to
    // the first control.
    return FALSE;
}

// Enter (without a button focused) does not close the window: it is no
// question to answer.
void CPlotDlg::OnOK() {}

// The plot area takes what the window gains; the controls under it keep
// their distance to the bottom, the buttons to the right edge.
void CPlotDlg::OnSize(UINT /*nType*/, int cx, int cy)
{
    // The differences are taken from the template, not from the previous size, so repeated
    // resizing adds up no error. For a window 50 pixels wider and 30 higher than the template, the
    // area grows by both, the point's text moves down 30 and widens by 50, and the buttons move
    // right 50 and down 30.
    const int dx = cx - m_sizeTemplate.cx;
    const int dy = cy - m_sizeTemplate.cy;
    for (const auto& [pWnd, rc] : m_vecLayout)
    {
        if (pWnd == m_pArea)
            pWnd->MoveWindow(rc.left, rc.top, rc.Width() + dx, rc.Height() + dy);
        else if (pWnd == m_pStaticPoint)
            pWnd->MoveWindow(rc.left, rc.top + dy, rc.Width() + dx, rc.Height());
        else
            pWnd->MoveWindow(rc.left + dx, rc.top + dy, rc.Width(), rc.Height());
    }
    // The curve is computed for the plot's size in pixels, so a new size needs a new computation.
    // It is left to the next OnDraw.
    m_bStale = true;
}

BOOL CPlotDlg::PreTranslateMessage(MSG* pMsg)
{
    // Handled before the focused control sees the key, so both shortcuts work with the focus on a
    // button too. Alt is excluded because AltGr arrives as Ctrl+Alt on many keyboards and may be
    // typing a character.
    const bool bControl = GetKeyState(VK_CONTROL) < 0;
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    const bool bAlt = GetKeyState(VK_MENU) < 0;
    if (pMsg->message == WM_KEYDOWN && bControl && !bShift && !bAlt)
    {
        if (pMsg->wParam == 'C')
        {
            OnCopy();
            return TRUE;
        }
        if (pMsg->wParam == 'S')
        {
            OnSave();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPlotDlg::ShowPlot(const std::string& strLine, const COrvaneParser& parser)
{
    // The expression goes in first, so the window never comes to the front with the previous
    // curve.
    SetExpression(strLine, parser);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    m_pArea->SetFocus();
}

void CPlotDlg::SetExpression(const std::string& strLine, const COrvaneParser& parser)
{
    m_strLine = strLine;
    // Replaces the plotter outright, so nothing of the previous expression is left in it.
    m_plotter.emplace(parser, OrvaneText::DecodeUtf8(strLine));
    m_bStale = true;
    if (m_pArea)
    {
        // UpdatePlot goes first, as ShowPoint reads m_plot and m_rcPlot. Passing the remembered
        // pointer refreshes the reading although the mouse has not moved.
        UpdatePlot();
        ShowPoint(m_ptPointer);
        m_pArea->Invalidate();
    }
}

// Needs the controls to exist, as it uses m_pArea without a test. Callers derive the new view from
// m_plot.view rather than m_view, because only the former has the y range filled in when it is
// chosen from the values.
void CPlotDlg::SetView(const OrvanePlot::SView& view)
{
    m_view = view;
    m_bStale = true;
    UpdatePlot();
    ShowPoint(m_ptPointer);
    m_pArea->Invalidate();
}

void CPlotDlg::UpdatePlot()
{
    // Cheap to call when nothing has changed, which lets OnDraw call it on each repaint.
    if (!m_bStale || !m_pArea)
        return;
    m_bStale = false;
    CRect rcArea;
    m_pArea->GetClientRect(&rcArea);
    // The strip under the plot, one line of text and 4 pixels, is for the x labels. The std::max
    // calls keep the rectangle at least one pixel wide and high, since the conversions divide by
    // its size. An area of 400 by 300 with labels 30 wide and a font height of 16 gives left 38,
    // top 8, right 392 and bottom 272.
    const int nFontHeight = GetDialogUnits().BaseY();
    // The rectangle with the widest value labels of the last drawing; the
    // drawing corrects it once the values are known.
    m_rcPlot =
        CRect{MARGIN + m_nLabelWidth, MARGIN, std::max(rcArea.right - MARGIN, MARGIN + m_nLabelWidth + 1),
              std::max(rcArea.bottom - MARGIN - nFontHeight - 4, MARGIN + 1)};
    if (!m_plotter || m_strLine.find_first_not_of(' ') == std::string::npos)
    {
        // The view is kept even without a curve, because the handlers compute the next view from
        // m_plot.view.
        m_plot = OrvanePlot::SPlot{};
        m_plot.view = m_view;
    }
    else
    {
        m_plot = m_plotter->Plot(m_view, OrvanePlot::SPlotSize{m_rcPlot.Width(), m_rcPlot.Height()});
    }
    UpdateTexts();
}

void CPlotDlg::UpdateTexts()
{
    // The title is set even before the controls exist; the description needs m_pArea.
    const bool bEmpty = m_strLine.find_first_not_of(' ') == std::string::npos;
    SetWindowTextUtf8(bEmpty ? FormatUtf8(IDS_PLOT_CAPTION, {})
                             : FormatUtf8(IDS_PLOT_CAPTION_EXPRESSION, {m_strLine}));
    if (!m_pArea)
        return;
    std::string strDescription;
    if (bEmpty)
    {
        strDescription = FormatUtf8(IDS_PLOT_NO_EXPRESSION, {});
    }
    else if (!m_plot.bCurve)
    {
        strDescription = m_strLine + ": " + m_plot.strMessage;
    }
    else
    {
        // The values the curve takes in view, read to a hundredth of the
        // ranges shown.
        const OrvanePlot::SView& view = m_plot.view;
        double dLow = INFINITY;
        double dHigh = -INFINITY;
        for (const std::vector<OrvanePlot::SPoint>& vecSegment : m_plot.vecSegments)
            for (const OrvanePlot::SPoint& pt : vecSegment)
            {
                // Each bound is clamped on one side only, so that a curve wholly outside the view
                // leaves dLow above dHigh. In a view from -10 to 10, points at 12 and 15 give 12
                // and 10, meaning no value to report; points at 5 and 12 give 5 and 10. With no
                // points at all the infinities stay and the test below holds too.
                dLow = std::min(dLow, std::max(pt.dY, view.dYFrom));
                dHigh = std::max(dHigh, std::min(pt.dY, view.dYTo));
            }
        const double dStepX = (view.dXTo - view.dXFrom) / 100;
        const double dStepY = (view.dYTo - view.dYFrom) / 100;
        const std::string strFrom = OrvanePlot::TickLabel(view.dXFrom, dStepX);
        const std::string strTo = OrvanePlot::TickLabel(view.dXTo, dStepX);
        strDescription = dLow > dHigh
                             ? FormatUtf8(IDS_PLOT_DESCRIPTION_NO_VALUE, {m_strLine, strFrom, strTo})
                             : FormatUtf8(IDS_PLOT_DESCRIPTION,
                                          {m_strLine, strFrom, strTo, OrvanePlot::TickLabel(dLow, dStepY),
                                           OrvanePlot::TickLabel(dHigh, dStepY)});
        for (const std::string& strWarning : m_plot.vecWarnings)
            strDescription += " ; " + strWarning;
    }
    m_pArea->SetAccessibleDescription(strDescription);
}

// Linear from the rectangle to the range: with left 40, width 400 and a view from -10 to 10, pixel
// 240 gives 0. Pixels outside the rectangle give values outside the view. Callers with a mouse
// position add 0.5 to mean the centre of the pixel.
double CPlotDlg::ToX(double dPixelX) const
{
    const OrvanePlot::SView& view = m_plot.view;
    return view.dXFrom + (dPixelX - m_rcPlot.left) / m_rcPlot.Width() * (view.dXTo - view.dXFrom);
}

// Measured up from the bottom edge, since pixels count downwards and values upwards: with bottom
// 208, height 200 and a view from 0 to 10, pixel 58 gives 7.5.
double CPlotDlg::ToY(double dPixelY) const
{
    const OrvanePlot::SView& view = m_plot.view;
    return view.dYFrom + (m_rcPlot.bottom - dPixelY) / m_rcPlot.Height() * (view.dYTo - view.dYFrom);
}

// The inverse of ToX. It divides by the width of the range, so the view must not be empty.
double CPlotDlg::ToPixelX(double dX) const
{
    const OrvanePlot::SView& view = m_plot.view;
    return m_rcPlot.left + (dX - view.dXFrom) / (view.dXTo - view.dXFrom) * m_rcPlot.Width();
}

double CPlotDlg::ToPixelY(double dY) const
{
    const OrvanePlot::SView& view = m_plot.view;
    return m_rcPlot.bottom - (dY - view.dYFrom) / (view.dYTo - view.dYFrom) * m_rcPlot.Height();
}

std::optional<double> CPlotDlg::CurveAt(double dX) const
{
    for (const std::vector<OrvanePlot::SPoint>& vecSegment : m_plot.vecSegments)
    {
        // An x in a gap between two segments belongs to neither and finds no value, so nothing is
        // interpolated across a break in the curve. The first segment that covers x decides.
        if (vecSegment.empty() || dX < vecSegment.front().dX || dX > vecSegment.back().dX)
            continue;
        // The binary search relies on each segment's points being in ascending order of x. As x is
        // not beyond the last point, the search finds one.
        const auto it = std::lower_bound(vecSegment.begin(), vecSegment.end(), dX,
                                         [](const OrvanePlot::SPoint& pt, double d) { return pt.dX < d; });
        // Only when x is the segment's first x; there is no earlier point to interpolate from.
        if (it == vecSegment.begin())
            return it->dY;
        const OrvanePlot::SPoint& a = *(it - 1);
        const OrvanePlot::SPoint& b = *it;
        // A straight line between the neighbours, as the curve is drawn: between (1, 2) and (2,
        // 6), x = 1.25 gives 3.
        return b.dX == a.dX ? b.dY : a.dY + (b.dY - a.dY) * (dX - a.dX) / (b.dX - a.dX);
    }
    return std::nullopt;
}

void CPlotDlg::OnDraw(CDC& dc, const CRect& rc)
{
    // Brings m_plot and m_rcPlot up to date before anything below reads them, for instance after a
    // resize.
    UpdatePlot();
    const COLORREF crBack = GetSysColor(COLOR_WINDOW);
    const COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    // Grid and axes are mixed from the system's own colours, so they keep their relation to the
    // background when the colour scheme changes.
    const COLORREF crGrid = Blend(crBack, crText, 12);
    const COLORREF crAxis = Blend(crBack, crText, 55);
    const COLORREF crCurve = GetSysColor(COLOR_HIGHLIGHT);
    dc.FillSolidRect(rc, crBack);
    dc.SetTextColor(crText);

    const bool bEmpty = m_strLine.find_first_not_of(' ') == std::string::npos;
    if (bEmpty || !m_plot.bCurve)
    {
        // The message stands where the curve would be.
        dc.SetTextAlign(TA_CENTER | TA_VCENTER);
        dc.TextOut(rc.Width() / 2.0, rc.Height() / 2.0,
                   bEmpty ? FormatUtf8(IDS_PLOT_NO_EXPRESSION, {}) : m_plot.strMessage);
        return;
    }

    const OrvanePlot::SView& view = m_plot.view;
    const double dTextHeight = dc.GetTextExtent("0").cy;
    auto widthOf = [&dc](const std::string& str) { return static_cast<double>(dc.GetTextExtent(str).cx); };
    // All value labels are one line high, so their text does not matter here; for the x axis the
    // width does.
    auto heightOf = [dTextHeight](const std::string&) { return dTextHeight; };
    const std::vector<OrvanePlot::STick> vecYTicks =
        OrvanePlot::AxisTicks(view.dYFrom, view.dYTo, m_rcPlot.Height(), heightOf, TICK_GAP / 2.0);
    // The y ticks depend on the rectangle's height only, so they can be chosen before the left
    // edge is settled. The x ticks depend on its width and have to wait until the correction
    // below. The 4 extra pixels separate the labels from the frame.
    int nLabelWidth = 0;
    for (const OrvanePlot::STick& tick : vecYTicks)
        nLabelWidth = std::max(nLabelWidth, dc.GetTextExtent(tick.strLabel).cx + 4);
    if (nLabelWidth != m_nLabelWidth)
    {
        // The x mapping moves with the labels' room; the curve, in the
        // view's coordinates, stays right.
        m_nLabelWidth = nLabelWidth;
        // Stops one pixel short of the right edge, so that the width stays above zero in a very
        // narrow window.
        m_rcPlot.left = std::min(MARGIN + m_nLabelWidth, m_rcPlot.right - 1);
    }
    const std::vector<OrvanePlot::STick> vecXTicks =
        OrvanePlot::AxisTicks(view.dXFrom, view.dXTo, m_rcPlot.Width(), widthOf, TICK_GAP);

    // Grid lines and labels. Lines sit on pixel centres, so that they stay
    // one pixel wide (two at a scale of 2) and sharp.
    const double dLeft = m_rcPlot.left + 0.5;
    const double dRight = m_rcPlot.right - 0.5;
    const double dTop = m_rcPlot.top + 0.5;
    const double dBottom = m_rcPlot.bottom - 0.5;
    dc.SelectObject(CPen{PS_SOLID, 1, crGrid});
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (const OrvanePlot::STick& tick : vecXTicks)
    {
        // Snaps to the centre of the pixel the value falls in: 120.7 becomes 120.5.
        const double x = std::floor(ToPixelX(tick.dValue)) + 0.5;
        dc.MoveTo(x, dTop);
        dc.LineTo(x, dBottom);
        dc.TextOut(x, m_rcPlot.bottom + 3, tick.strLabel);
    }
    dc.SetTextAlign(TA_RIGHT | TA_VCENTER);
    for (const OrvanePlot::STick& tick : vecYTicks)
    {
        const double y = std::floor(ToPixelY(tick.dValue)) + 0.5;
        dc.MoveTo(dLeft, y);
        dc.LineTo(dRight, y);
        dc.TextOut(m_rcPlot.left - 4, y, tick.strLabel);
    }
    // The axes where they are in view, and the frame.
    dc.SelectObject(CPen{PS_SOLID, 1, crAxis});
    if (view.dXFrom <= 0 && view.dXTo >= 0)
    {
        const double x = std::floor(ToPixelX(0)) + 0.5;
        dc.MoveTo(x, dTop);
        dc.LineTo(x, dBottom);
    }
    if (view.dYFrom <= 0 && view.dYTo >= 0)
    {
        const double y = std::floor(ToPixelY(0)) + 0.5;
        dc.MoveTo(dLeft, y);
        dc.LineTo(dRight, y);
    }
    dc.SetNullBrush();
    dc.MoveTo(dLeft, dTop);
    dc.LineTo(dRight, dTop);
    dc.LineTo(dRight, dBottom);
    dc.LineTo(dLeft, dBottom);
    dc.LineTo(dLeft, dTop);

    // The curve, clipped to the frame.
    const int nSaved = dc.SaveDC();
    dc.IntersectClipRect(m_rcPlot);
    dc.SelectObject(CPen{PS_SOLID, 2, crCurve});
    for (const std::vector<OrvanePlot::SPoint>& vecSegment : m_plot.vecSegments)
    {
        // Converted at each drawing, not once in UpdatePlot, because the left edge may just have
        // moved. The vector is a member so that its memory is reused.
        m_vecPixels.resize(vecSegment.size());
        for (std::size_t i = 0; i < vecSegment.size(); ++i)
            m_vecPixels[i] = CPointF{ToPixelX(vecSegment[i].dX), ToPixelY(vecSegment[i].dY)};
        if (m_vecPixels.size() == 1)
        {
            // A point alone (a curve defined at one x in view) is a dot.
            const CPointF pt = m_vecPixels.front();
            dc.SetBrushColor(crCurve);
            dc.Ellipse(pt.x - 1.5, pt.y - 1.5, pt.x + 1.5, pt.y + 1.5);
            dc.SetNullBrush();
        }
        else
        {
            dc.Polyline(m_vecPixels.data(), static_cast<int>(m_vecPixels.size()));
        }
    }

    // The point under the pointer.
    if (m_ptPointer && !m_bDragging)
    {
        // The marker sits on the interpolated curve, so it lies on the drawn line; the text from
        // ShowPoint asks the plotter for the value at the same x.
        const double dX = ToX(m_ptPointer->x + 0.5);
        const std::optional<double> dY = CurveAt(dX);
        // A value outside the shown range gets no marker, as the curve is not visible there.
        if (dY && *dY >= view.dYFrom && *dY <= view.dYTo)
        {
            const double px = ToPixelX(dX);
            const double py = ToPixelY(*dY);
            dc.SelectObject(CPen{PS_SOLID, 1.5, crText});
            dc.SetBrushColor(crBack);
            dc.Ellipse(px - 4, py - 4, px + 4, py + 4);
            dc.SetNullBrush();
        }
    }
    dc.RestoreDC(nSaved);

    // What holds for the whole curve (the ignored text), at the top.
    dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    double y = m_rcPlot.top + 3;
    for (const std::string& strWarning : m_plot.vecWarnings)
    {
        dc.TextOut(m_rcPlot.left + 4, y, strWarning);
        y += dTextHeight;
    }
}

// Remembers the pointer for OnDraw and for later refreshes, then updates the text. Only x has to
// be inside the plot, so the reading also works above and below the frame. Without a point or a
// curve the text is cleared. It does not request a redraw; callers do that.
void CPlotDlg::ShowPoint(std::optional<CPoint> point)
{
    m_ptPointer = point;
    std::string strText;
    if (point && m_plotter && m_plot.bCurve && point->x >= m_rcPlot.left && point->x < m_rcPlot.right)
    {
        const double dX = ToX(point->x + 0.5);
        strText = FormatUtf8(IDS_PLOT_POINT, {ResultNumber(dX), m_plotter->ResultLineAt(dX)});
    }
    m_pStaticPoint->SetWindowTextUtf8(strText);
}

void CPlotDlg::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    // The view is kept along with the point, as each later move is measured from both.
    m_bDragging = true;
    m_ptDragStart = point;
    m_viewDragStart = m_plot.view;
}

void CPlotDlg::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    // Cleared before the redraw, since the marker is hidden while dragging.
    m_bDragging = false;
    ShowPoint(point);
    m_pArea->Invalidate();
}

void CPlotDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging && (nFlags & MK_LBUTTON))
    {
        // From where the drag began: the point grabbed stays under the pointer.
        const double dFractionX = -static_cast<double>(point.x - m_ptDragStart.x) / m_rcPlot.Width();
        const double dFractionY = static_cast<double>(point.y - m_ptDragStart.y) / m_rcPlot.Height();
        // Has to come before SetView, which refreshes the reading from m_ptPointer.
        m_ptPointer = point;
        SetView(OrvanePlot::PanView(m_viewDragStart, dFractionX, dFractionY));
        return;
    }
    // Also ends a drag whose button was released without OnLButtonUp being called: the next move
    // then arrives without MK_LBUTTON.
    m_bDragging = false;
    ShowPoint(point);
    m_pArea->Invalidate();
}

void CPlotDlg::OnMouseLeave()
{
    // Without a pointer the reading and the marker disappear, and C falls back to the middle of
    // the view.
    ShowPoint(std::nullopt);
    m_pArea->Invalidate();
}

void CPlotDlg::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    // Keeps a move with the button still held from panning on from the first click's starting
    // point.
    m_bDragging = false;
    SetView(OrvanePlot::CentreView(m_plot.view, ToX(point.x + 0.5), ToY(point.y + 0.5)));
}

// Away from the user zooms in, around the point under the pointer; with
// Ctrl only x, with Shift only the values.
BOOL CPlotDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    // Ctrl wins when both keys are held.
    const OrvanePlot::EZoomAxes axes = (nFlags & MK_CONTROL) ? OrvanePlot::EZoomAxes::X
                                       : (nFlags & MK_SHIFT) ? OrvanePlot::EZoomAxes::Y
                                                             : OrvanePlot::EZoomAxes::Both;
    // An exponent makes partial turns add up: one notch gives 0.8, two give 0.64, one back gives
    // 1.25, and two half notches equal a whole one.
    const double dScale = std::pow(ZOOM_STEP, static_cast<double>(zDelta) / WHEEL_DELTA);
    SetView(OrvanePlot::ZoomView(m_plot.view, dScale, ToX(point.x + 0.5), ToY(point.y + 0.5), axes));
    return TRUE;
}

// Arrows move the view by a step; with Ctrl, Right and Left zoom x in and
// out, Up and Down the values, around the middle.
BOOL CPlotDlg::OnKeyDown(UINT nChar, UINT nFlags)
{
    // A reference to the view shown, which SetView replaces when it plots again. The new view is
    // computed before that call; nothing should be read through the reference after it.
    const OrvanePlot::SView& view = m_plot.view;
    if (nFlags & MK_CONTROL)
    {
        const bool bX = nChar == VK_LEFT || nChar == VK_RIGHT;
        // FALSE reports the key as not handled here.
        if (!bX && nChar != VK_UP && nChar != VK_DOWN)
            return FALSE;
        const double dScale = (nChar == VK_RIGHT || nChar == VK_UP) ? ZOOM_STEP : 1 / ZOOM_STEP;
        SetView(OrvanePlot::ZoomView(view, dScale, (view.dXFrom + view.dXTo) / 2,
                                     (view.dYFrom + view.dYTo) / 2,
                                     bX ? OrvanePlot::EZoomAxes::X : OrvanePlot::EZoomAxes::Y));
        return TRUE;
    }
    switch (nChar)
    {
    case VK_LEFT:
        SetView(OrvanePlot::PanView(view, -PAN_STEP, 0));
        return TRUE;
    case VK_RIGHT:
        SetView(OrvanePlot::PanView(view, PAN_STEP, 0));
        return TRUE;
    case VK_UP:
        SetView(OrvanePlot::PanView(view, 0, PAN_STEP));
        return TRUE;
    case VK_DOWN:
        SetView(OrvanePlot::PanView(view, 0, -PAN_STEP));
        return TRUE;
    default:
        return FALSE;
    }
}

// + and - zoom around the centre (= is + without Shift); 0 restores the
// default view; C centres the point under the pointer, or the curve at the
// middle of the view.
BOOL CPlotDlg::OnChar(UINT nChar)
{
    // Like the reference in OnKeyDown, this one shows the new ranges once SetView has run; the two
    // middles are copies and do not change.
    const OrvanePlot::SView& view = m_plot.view;
    const double dMiddleX = (view.dXFrom + view.dXTo) / 2;
    const double dMiddleY = (view.dYFrom + view.dYTo) / 2;
    switch (nChar)
    {
    case '+':
    case '=':
        SetView(OrvanePlot::ZoomView(view, ZOOM_STEP, dMiddleX, dMiddleY));
        return TRUE;
    case '-':
        SetView(OrvanePlot::ZoomView(view, 1 / ZOOM_STEP, dMiddleX, dMiddleY));
        return TRUE;
    case '0':
        OnResetView();
        return TRUE;
    case 'c':
    case 'C':
    {
        // Where the curve has no value at that x, the view stays as it is, but the key still
        // counts as handled.
        const double dX = m_ptPointer ? ToX(m_ptPointer->x + 0.5) : dMiddleX;
        const std::optional<double> dY = CurveAt(dX);
        if (dY)
            SetView(OrvanePlot::CentreView(view, dX, *dY));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CPlotDlg::OnResetView()
{
    SetView(OrvanePlot::DefaultView());
    // A click on the button may have taken the focus; giving it back keeps the arrow and zoom keys
    // working.
    m_pArea->SetFocus();
}

void CPlotDlg::OnCopy()
{
    m_pArea->CopyImage();
}

void CPlotDlg::OnSave()
{
    CString strFilter;
    strFilter.LoadString(IDS_PLOT_SAVE_FILTER);
    CFileDialog dlgFile(FALSE, "png", "plot.png", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    dlgFile.m_strTitle.LoadString(IDS_PLOT_SAVE_TITLE);
    // Cancelling leaves the text under the plot as it was.
    if (dlgFile.DoModal() != IDOK)
        return;
    const std::string strPath = dlgFile.GetPathNameUtf8();
    // Success and failure are both reported where the point's reading stands, with the path; the
    // next ShowPoint overwrites it.
    m_pStaticPoint->SetWindowTextUtf8(
        FormatUtf8(m_pArea->SaveImage(strPath) ? IDS_PLOT_SAVED : IDS_PLOT_CANNOT_WRITE, {strPath}));
}

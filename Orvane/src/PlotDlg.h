// The plot window: the curve of the calculator's expression as a function of
// x, with its axes, a grid and the point under the pointer; moved with the
// mouse or the keys, copied and saved as a picture.
#ifndef ORVANE_PLOTDLG_H
#define ORVANE_PLOTDLG_H

#include "Dialog.h"
#include "Resource.h"

#include <OrvanePlot/Plot.h>

#include <optional>
#include <string>
#include <vector>

class COrvaneParser;

class CPlotDlg : public CDialog, private ICustomControlHandler
{
public:
    explicit CPlotDlg(CWnd* pParent = nullptr);
    ~CPlotDlg() override;

    enum
    {
        IDD = IDD_PLOT
    };

    BOOL IsCreated() const { return m_bCreated; }
    // Shows the window in front with the plot of the line (UTF-8) on a copy
    // of the engine's state, the focus on the plot.
    void ShowPlot(const std::string& strLine, const COrvaneParser& parser);
    // Plots the line (UTF-8) on a copy of the engine's state; the view stays.
    void SetExpression(const std::string& strLine, const COrvaneParser& parser);

    // The ranges drawn last (y filled in when chosen from the values).
    const OrvanePlot::SView& GetShownView() const { return m_plot.view; }
    const OrvanePlot::SPlot& GetShownPlot() const { return m_plot; }
    // Where those ranges are drawn in the plot area (pixels).
    const CRect& GetPlotRect() const { return m_rcPlot; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnResetView();
    void OnCopy();
    void OnSave();

private:
    // ICustomControlHandler: the plot area.
    void OnDraw(CDC& dc, const CRect& rc) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    BOOL OnKeyDown(UINT nChar, UINT nFlags) override;
    BOOL OnChar(UINT nChar) override;

    // The view becomes the new one; the plot is drawn again over it.
    void SetView(const OrvanePlot::SView& view);
    // Plots over m_view at the plot rectangle's width, when stale.
    void UpdatePlot();
    // Texts that follow the plot: the title, the accessible description.
    void UpdateTexts();
    void ShowPoint(std::optional<CPoint> point);
    double ToX(double dPixelX) const;
    double ToY(double dPixelY) const;
    double ToPixelX(double dX) const;
    double ToPixelY(double dY) const;
    // The y of the curve drawn at x, if a segment passes there.
    std::optional<double> CurveAt(double dX) const;

    CCustomControl* m_pArea = nullptr;
    CStatic* m_pStaticPoint = nullptr;
    CButton* m_pButtonReset = nullptr;
    CButton* m_pButtonCopy = nullptr;
    CButton* m_pButtonSave = nullptr;
    // The template's size and the controls' places in it, for OnSize.
    CSize m_sizeTemplate;
    std::vector<std::pair<CWnd*, CRect>> m_vecLayout;

    std::string m_strLine; // UTF-8
    std::optional<OrvanePlot::CPlotter> m_plotter;
    OrvanePlot::SView m_view;
    OrvanePlot::SPlot m_plot;
    bool m_bStale = true;
    // The rectangle inside the plot area that the ranges map onto, from the
    // last drawing; its left edge follows the width of the value labels.
    CRect m_rcPlot;
    int m_nLabelWidth = 0;

    bool m_bDragging = false;
    CPoint m_ptDragStart;
    OrvanePlot::SView m_viewDragStart;
    std::optional<CPoint> m_ptPointer; // over the plot area
    std::vector<CPointF> m_vecPixels;  // reused by each drawing
};

#endif // ORVANE_PLOTDLG_H

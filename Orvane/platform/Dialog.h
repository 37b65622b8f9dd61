// CDialog: a window built from a dialog template, run modally or modelessly.
//
// A dialog class derives from CDialog, names its template in its constructor
// and declares its message table there with MapControl. The layer creates the
// controls of the template (in template order, which is the Tab order) before
// OnInitDialog, which looks them up with GetDlgItem.
#ifndef ORVANE_PLATFORM_DIALOG_H
#define ORVANE_PLATFORM_DIALOG_H

#include "Controls.h"
#include "Wnd.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class QMenu;
class QShortcut;

class CDialog : public QDialog, public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window (if not yet created), runs OnInitDialog, shows it and
    // runs it until EndDialog; returns the end code.
    virtual int DoModal();
    // Creates the window and runs OnInitDialog without a modal loop (the window
    // shows when the template has the style "visible", or on ShowWindow).
    BOOL Create(CWnd* pParentWnd = nullptr);
    // Ends the dialog with nResult, returned by DoModal.
    void EndDialog(int nResult);
    int GetEndCode() const { return m_nEndCode; }

    // The window menu, nullptr when the template has no "sysmenu". It starts
    // with the platform's commands: Minimize (with a "minimizebox") and Close.
    CMenu* GetSystemMenu(BOOL bRevert);
    // Opens the window menu at the global position (also by a right click on
    // the dialog's background or a static text, and by Shift+F10, once
    // enabled). The chosen item goes to OnSysCommand.
    void ShowWindowMenu(const QPoint& ptGlobal);
    void EnableContextWindowMenu(BOOL bEnable);
    QMenu* GetOpenWindowMenu() const { return m_pOpenMenu; }

    const SDialogTemplate* GetTemplate() const { return m_pTemplate; }
    const CDialogUnits& GetDialogUnits() const { return *m_pUnits; }

    // Control nID of the template; cast it to the control kind's class.
    CWnd* GetDlgItem(int nID) const;

    // Dispatches a control's notification through the message table.
    virtual BOOL OnControlNotify(int nID, UINT nCode);

    // Sees every key pressed in one of the dialog's controls before the
    // control does (WM_KEYDOWN, see Afx.h); TRUE means the dialog has handled
    // it and the control never gets it. The base returns FALSE.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    // The message table: the handler runs when control nID raises nCode.
    template <class TDialog> void MapControl(UINT nCode, int nID, void (TDialog::*pfnHandler)())
    {
        TDialog* pThis = static_cast<TDialog*>(this);
        m_mapHandlers[std::make_pair(nID, nCode)] = [pThis, pfnHandler]() { (pThis->*pfnHandler)(); };
    }

    // Base initialisation; returns TRUE. Returning TRUE from an override lets
    // the layer focus the first control with a tab stop; FALSE means the
    // dialog has placed the focus itself.
    virtual BOOL OnInitDialog();
    // Enter without another push button focused, and Esc / close box.
    virtual void OnOK();
    virtual void OnCancel();
    // Painting of the window; the base paints the dialog as usual.
    virtual void OnPaint();
    // The picture dragged for the minimized window; the base has none.
    virtual HCURSOR OnQueryDragIcon();
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    // The window's new client size (pixels), after OnInitDialog; a dialog
    // with the style "thickframe" lays its controls out again here.
    virtual void OnSize(UINT nType, int cx, int cy);

    // Builds the window and the controls of the template, sized from the
    // template's font. Used by dialogs and property pages alike.
    void CreateFromTemplate();
    void RunInitDialog();
    void OnClose() override;

    // Qt side
    void accept() override;
    void reject() override;
    void setVisible(bool bVisible) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

    friend class CPaintDC;
    friend class CPropertySheet;
    QPainter* m_pPaintPainter = nullptr; // set while OnPaint runs

    UINT m_nIDTemplate;
    const SDialogTemplate* m_pTemplate = nullptr;
    std::unique_ptr<CDialogUnits> m_pUnits;
    bool m_bCreated = false;
    bool m_bInitialised = false;
    int m_nEndCode = 0;
    bool m_bEnded = false;
    bool m_bEnding = false;
    bool m_bContextMenu = false;
    QShortcut* m_pMenuShortcut = nullptr;
    std::unique_ptr<CMenu> m_pSystemMenu;
    QMenu* m_pOpenMenu = nullptr;
    std::map<std::pair<int, UINT>, std::function<void()>> m_mapHandlers;
    std::map<int, CWnd*> m_mapControls;
};

#endif // ORVANE_PLATFORM_DIALOG_H

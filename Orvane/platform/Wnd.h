// CWnd: what every window of the layer can do, whatever Qt widget it is.
//
// Each window class of the layer derives from one Qt widget class and from
// CWnd; CWnd reaches the widget through the pointer given at construction.
// Dialogs look their controls up by number (GetDlgItem) and cast the result
// to the control's class, which the template's control kind decides.
#ifndef ORVANE_PLATFORM_WND_H
#define ORVANE_PLATFORM_WND_H

#include "Afx.h"
#include "String.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAccessibleEvent;
class QWidget;
class QPainter;
class CDialog;

// A window menu: the platform's commands and those a dialog appends.
class CMenu
{
public:
    struct SItem
    {
        UINT nFlags = MF_STRING;
        UINT nID = 0;
        CString strText;
    };

    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const char* pszNewItem = nullptr);
    int GetMenuItemCount() const { return static_cast<int>(m_vecItems.size()); }
    // Command number of item nPos; 0 for a separator, -1 past the end.
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(int nPos, CString& strText) const;
    const std::vector<SItem>& Items() const { return m_vecItems; }

private:
    std::vector<SItem> m_vecItems;
};

class CWnd
{
public:
    explicit CWnd(QWidget* pWidget, int nID = IDC_STATIC);
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    // The window behind a Qt widget of the layer, or nullptr.
    static CWnd* FromWidget(QWidget* pWidget);
    QWidget* GetSafeWidget() const { return m_pWidget; }

    int GetDlgCtrlID() const { return m_nID; }
    CWnd* GetParent() const;
    // Control nID of this window's template; nullptr when there is none.
    CWnd* GetDlgItem(int nID) const;

    // Texts are Windows-1252 (see String.h).
    virtual void SetWindowText(const char* pszText);
    virtual void GetWindowText(CString& strText) const;
    // Length of the text in characters of the code page.
    virtual int GetWindowTextLength() const;

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    // Gives the keyboard focus to this window; returns the window that had it.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsIconic() const;
    void GetClientRect(CRect* pRect) const;
    void Invalidate();

    // Big (TRUE) or small (FALSE) icon of a top-level window.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // The few messages the layer carries: WM_SETICON, WM_ICONERASEBKGND (wParam
    // is the CDC* of a paint context), WM_SYSCOMMAND and WM_COMMANDHELP.
    LRESULT SendMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // System commands of the window menu. The base runs the platform's own
    // processing: SC_MINIMIZE minimizes, SC_RESTORE restores, SC_CLOSE closes
    // as the close box does; others do nothing.
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    // WM_COMMANDHELP: the window's own help; the base has none and returns
    // FALSE.
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    // Text shown while the pointer rests on the window (UTF-8); empty: none.
    void SetToolTipText(const std::string& strText);
    std::string GetToolTipText() const;

    // Name of the window for assistive technology.
    void SetAccessibleName(const QString& strName);
    // Hands an accessibility event to Qt (which passes it to a listening
    // screen reader over AT-SPI) and to the observer, if one is set.
    static void RaiseAccessibleEvent(QAccessibleEvent* pEvent);
    // Sees every event raised through RaiseAccessibleEvent, also when no
    // screen reader listens (tests); nullptr removes it.
    static void SetAccessibleObserver(std::function<void(QAccessibleEvent*)> fnObserver);

protected:
    // Runs the platform's processing of the message being handled (for
    // example the system command inside OnSysCommand).
    LRESULT Default();
    // The platform's processing of SC_CLOSE; a dialog ends through OnCancel.
    virtual void OnClose();

    QWidget* m_pWidget;
    int m_nID;

private:
    HICON m_hBigIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    UINT m_nCurrentSysCommand = 0;
    LPARAM m_lCurrentSysParam = 0;
    bool m_bInSysCommand = false;
};

// A drawing context.
class CDC
{
public:
    explicit CDC(QPainter* pPainter) : m_pPainter(pPainter) {}
    QPainter* GetPainter() const { return m_pPainter; }
    // Draws the icon at its standard size (GetSystemMetrics SM_CXICON by SM_CYICON).
    BOOL DrawIcon(int x, int y, HICON hIcon);
    void FillSolidRect(const CRect& rect, unsigned int nRgb);

protected:
    QPainter* m_pPainter;
};

// The paint context of a window; valid inside OnPaint only.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
};

#endif // ORVANE_PLATFORM_WND_H

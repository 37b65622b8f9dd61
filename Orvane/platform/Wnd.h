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
    // The text as shown (UTF-8), characters outside the code page included.
    virtual void SetWindowTextUtf8(const std::string& strText);
    virtual std::string GetWindowTextUtf8() const;

    BOOL ShowWindow(int nCmdShow);
    // Brings a top-level window to the front and makes it the active one.
    BOOL SetForegroundWindow();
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
    // What assistive technology reads about the window beyond its name (UTF-8).
    void SetAccessibleDescription(const std::string& strText);
    std::string GetAccessibleDescription() const;
    // Moves and sizes a control within its dialog (pixels), or a window on
    // the screen.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void GetWindowRect(CRect* pRect) const;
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

// A point in pixels with fractions: a curve drawn through such points stays
// smooth on a screen with more than one device pixel to a pixel.
struct CPointF
{
    double x = 0;
    double y = 0;
};

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

struct CPen
{
    int nPenStyle = PS_SOLID;
    double dWidth = 1; // pixels
    COLORREF crColor = 0;
};

// Text alignment of TextOut: one horizontal and one vertical flag.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_VCENTER = 32; // the middle of the text's height at y

// A drawing context: a window's paint, a picture in memory or a vector
// drawing (SVG), drawn alike. Coordinates are pixels from the top left.
class CDC
{
public:
    explicit CDC(QPainter* pPainter, bool bVector = false) : m_pPainter(pPainter), m_bVector(bVector) {}
    QPainter* GetPainter() const { return m_pPainter; }
    // Whether the context keeps shapes and texts as such (an SVG drawing).
    bool IsVector() const { return m_bVector; }
    // Draws the icon at its standard size (GetSystemMetrics SM_CXICON by SM_CYICON).
    BOOL DrawIcon(int x, int y, HICON hIcon);
    void FillSolidRect(const CRect& rect, unsigned int nRgb);

    // Lines and outlines use the pen selected, shapes are filled with the
    // brush colour (none until SetBrushColor).
    void SelectObject(const CPen& pen);
    void SetBrushColor(COLORREF crColor);
    void SetNullBrush();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // One connected line through the points; a vector drawing keeps it as
    // one path.
    void Polyline(const CPointF* pPoints, int nCount);
    void Ellipse(double left, double top, double right, double bottom);

    // Texts are UTF-8, in the window's font, placed by the alignment flags.
    void SetTextColor(COLORREF crColor);
    UINT SetTextAlign(UINT nFlags);
    void TextOut(double x, double y, const std::string& strText);
    CSize GetTextExtent(const std::string& strText) const;

    // Drawing outside the rectangle is clipped away until RestoreDC.
    void IntersectClipRect(const CRect& rect);
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

protected:
    QPainter* m_pPainter;
    bool m_bVector;
    double m_dCurrentX = 0;
    double m_dCurrentY = 0;
    COLORREF m_crText = 0;
    UINT m_nTextAlign = TA_LEFT | TA_TOP;
    int m_nSaved = 0;
};

// The paint context of a window; valid inside OnPaint only.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
};

#endif // ORVANE_PLATFORM_WND_H

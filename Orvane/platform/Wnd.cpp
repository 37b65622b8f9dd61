/*
 * Forwards window calls to a Qt widget and finds the way back from widget to CWnd through a
 * dynamic property that holds the object's address. Parent, child and focus lookups go through
 * that property, so a widget without it yields nullptr. SendMessage turns message numbers into
 * method calls; during a system command it also records the command, which lets an override of
 * OnSysCommand fall back on Default. CDC draws through a QPainter that it does not own.
 */
#include "Wnd.h"

#include "CodePage.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace
{
const char* const WND_PROPERTY = "orvane_cwnd";
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex)
    {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}

void InitCommonControls() {}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char* pszNewItem)
{
    SItem item;
    item.nFlags = nFlags;
    // The separator flag is tested as a bit, and it forces the number to 0 whatever the caller
    // passed.
    item.nID = (nFlags & MF_SEPARATOR) ? 0 : nIDNewItem;
    item.strText = pszNewItem ? pszNewItem : "";
    m_vecItems.push_back(item);
    return TRUE;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return m_vecItems[static_cast<std::size_t>(nPos)].nID;
}

int CMenu::GetMenuString(int nPos, CString& strText) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
    {
        strText.Empty();
        return 0;
    }
    strText = m_vecItems[static_cast<std::size_t>(nPos)].strText;
    return strText.GetLength();
}

CWnd::CWnd(QWidget* pWidget, int nID) : m_pWidget(pWidget), m_nID(nID)
{
    // The number stored is the address of the CWnd part, which in a class that also derives from a
    // Qt widget can differ from the widget's address. FromWidget must therefore cast it back to
    // CWnd* and nothing else.
    m_pWidget->setProperty(WND_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

CWnd::~CWnd() = default;

CWnd* CWnd::FromWidget(QWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    const QVariant value = pWidget->property(WND_PROPERTY);
    return value.isValid() ? reinterpret_cast<CWnd*>(value.value<quintptr>()) : nullptr;
}

CWnd* CWnd::GetParent() const
{
    return FromWidget(m_pWidget->parentWidget());
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Looks at direct children only, so a control nested inside another widget is not found. If
    // several share a number, the first in Qt's child order wins.
    for (QObject* pChild : m_pWidget->children())
    {
        CWnd* pWnd = pChild->isWidgetType() ? FromWidget(static_cast<QWidget*>(pChild)) : nullptr;
        if (pWnd && pWnd->m_nID == nID)
            return pWnd;
    }
    return nullptr;
}

void CWnd::SetWindowText(const char* pszText)
{
    m_pWidget->setWindowTitle(CodePage::ToUnicode(pszText ? pszText : ""));
}

void CWnd::GetWindowText(CString& strText) const
{
    strText = CodePage::FromUnicode(m_pWidget->windowTitle());
}

int CWnd::GetWindowTextLength() const
{
    CString strText;
    GetWindowText(strText);
    return strText.GetLength();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    // isHidden reads the widget's own state: a child of a parent not yet shown counts as visible
    // here, while IsWindowVisible returns FALSE for it.
    const BOOL bWasVisible = !m_pWidget->isHidden();
    m_pWidget->setVisible(nCmdShow != SW_HIDE);
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    // The result tells whether the window was disabled before the call, not whether the call
    // worked.
    const BOOL bWasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget->isEnabled();
}

CWnd* CWnd::SetFocus()
{
    // Must be read before setFocus, which may change the answer at once.
    CWnd* pPrevious = GetFocus();
    m_pWidget->setFocus(Qt::OtherFocusReason);
    return pPrevious;
}

CWnd* CWnd::GetFocus()
{
    return FromWidget(QApplication::focusWidget());
}

BOOL CWnd::IsIconic() const
{
    return m_pWidget->window()->isMinimized();
}

void CWnd::GetClientRect(CRect* pRect) const
{
    pRect->left = 0;
    pRect->top = 0;
    pRect->right = m_pWidget->width();
    pRect->bottom = m_pWidget->height();
}

void CWnd::Invalidate()
{
    m_pWidget->update();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // Each size has its own slot for GetIcon and for the returned previous icon, but both calls
    // set the same widget icon, so the last one decides what is displayed.
    HICON& hSlot = bBigIcon ? m_hBigIcon : m_hSmallIcon;
    HICON hPrevious = hSlot;
    hSlot = hIcon;
    // Qt keeps one icon with all its sizes for both uses.
    m_pWidget->setWindowIcon(hIcon ? *hIcon : QIcon());
    return hPrevious;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return bBigIcon ? m_hBigIcon : m_hSmallIcon;
}

LRESULT CWnd::OnCommandHelp(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_SETICON:
        return reinterpret_cast<LRESULT>(SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
    case WM_ICONERASEBKGND:
    {
        CDC* pDC = reinterpret_cast<CDC*>(wParam);
        if (pDC && pDC->GetPainter())
            pDC->GetPainter()->fillRect(m_pWidget->rect(), m_pWidget->palette().color(QPalette::Window));
        return 1;
    }
    case WM_COMMANDHELP:
        return OnCommandHelp(wParam, lParam);
    case WM_SYSCOMMAND:
    {
        // The handler may send another system command before it returns. Saving and restoring the
        // three fields lets Default still see the outer command after the inner one ends.
        const bool bWasIn = m_bInSysCommand;
        const UINT nWasCommand = m_nCurrentSysCommand;
        const LPARAM lWasParam = m_lCurrentSysParam;
        m_bInSysCommand = true;
        m_nCurrentSysCommand = static_cast<UINT>(wParam);
        m_lCurrentSysParam = lParam;
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        m_bInSysCommand = bWasIn;
        m_nCurrentSysCommand = nWasCommand;
        m_lCurrentSysParam = lWasParam;
        return 0;
    }
    default:
        return 0;
    }
}

void CWnd::OnSysCommand(UINT nID, LPARAM /*lParam*/)
{
    // The low four bits are dropped before the comparison: 0xF063 & 0xFFF0 gives 0xF060.
    switch (nID & 0xFFF0)
    {
    case SC_MINIMIZE:
        m_pWidget->window()->showMinimized();
        break;
    case SC_RESTORE:
        m_pWidget->window()->showNormal();
        break;
    case SC_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
}

LRESULT CWnd::Default()
{
    // The qualified call bypasses virtual dispatch. A plain OnSysCommand would re-enter the
    // override that called Default and recurse without end. Outside a system command there is
    // nothing to run and the result is 0.
    if (m_bInSysCommand)
        CWnd::OnSysCommand(m_nCurrentSysCommand, m_lCurrentSysParam);
    return 0;
}

void CWnd::OnClose()
{
    m_pWidget->close();
}

void CWnd::SetToolTipText(const std::string& strText)
{
    m_pWidget->setToolTip(QString::fromStdString(strText));
}

std::string CWnd::GetToolTipText() const
{
    return m_pWidget->toolTip().toStdString();
}

void CWnd::SetAccessibleName(const QString& strName)
{
    m_pWidget->setAccessibleName(strName);
}

namespace
{
// A function-local static is built on first use, so the observer can be set even from another
// file's static initialization.
std::function<void(QAccessibleEvent*)>& AccessibleObserver()
{
    static std::function<void(QAccessibleEvent*)> s_fnObserver;
    return s_fnObserver;
}
} // namespace

void CWnd::RaiseAccessibleEvent(QAccessibleEvent* pEvent)
{
    QAccessible::updateAccessibility(pEvent);
    if (AccessibleObserver())
        AccessibleObserver()(pEvent);
}

void CWnd::SetAccessibleObserver(std::function<void(QAccessibleEvent*)> fnObserver)
{
    AccessibleObserver() = std::move(fnObserver);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!hIcon || !m_pPainter)
        return FALSE;
    const QRect target(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    hIcon->paint(m_pPainter, target);
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, unsigned int nRgb)
{
    // Red sits in the lowest byte, then green, then blue; the top byte is ignored. For example,
    // 0xFF8000 gives red 0, green 128 and blue 255.
    if (m_pPainter)
        m_pPainter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                             QColor(nRgb & 0xFF, (nRgb >> 8) & 0xFF, (nRgb >> 16) & 0xFF));
}

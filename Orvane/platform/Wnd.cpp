/*
 * Carries Windows-style window, menu and drawing calls over to Qt. A window object records its own
 * address on its Qt widget at construction, and the parent, child and focus lookups get from a
 * widget back to its object through that record. Messages enter through SendMessage, which passes
 * system commands and help requests to virtual handlers; an overriding handler can call Default to
 * run the base handling with the parameters saved for the command in progress. Drawing goes to a
 * QPainter held by pointer, with the current point, text colour and text alignment kept beside it;
 * without a painter nothing is drawn.
 */
#include "Wnd.h"

#include "CodePage.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <vector>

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

// Reads the application palette afresh on each call, so a changed palette shows at the next call.
// An index outside the list gives 0, which is black.
COLORREF GetSysColor(int nIndex)
{
    const QPalette palette = QApplication::palette();
    QColor color;
    switch (nIndex)
    {
    case COLOR_WINDOW:
        color = palette.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        color = palette.color(QPalette::Text);
        break;
    case COLOR_HIGHLIGHT:
        color = palette.color(QPalette::Highlight);
        break;
    case COLOR_BTNFACE:
        color = palette.color(QPalette::Window);
        break;
    case COLOR_GRAYTEXT:
        color = palette.color(QPalette::PlaceholderText);
        break;
    default:
        return 0;
    }
    // Only red, green and blue are carried over; a palette colour's transparency is lost.
    return RGB(color.red(), color.green(), color.blue());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char* pszNewItem)
{
    SItem item;
    item.nFlags = nFlags;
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

// A position out of range empties strText and returns 0, but so does an item appended without
// text, so 0 alone does not tell the two apart.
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
    // The address stored is that of the CWnd part, which can differ from the widget's own address
    // in a class derived from both. FromWidget must therefore cast it back to CWnd and to no other
    // type.
    m_pWidget->setProperty(WND_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

CWnd::~CWnd() = default;

CWnd* CWnd::FromWidget(QWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    // A widget that no CWnd was built on lacks the property; the value is then invalid and the
    // result nullptr.
    const QVariant value = pWidget->property(WND_PROPERTY);
    return value.isValid() ? reinterpret_cast<CWnd*>(value.value<quintptr>()) : nullptr;
}

CWnd* CWnd::GetParent() const
{
    return FromWidget(m_pWidget->parentWidget());
}

// Searches direct children only, not grandchildren, and the first match wins. Controls left at the
// default number IDC_STATIC share it, so a control to be looked up needs a number of its own.
CWnd* CWnd::GetDlgItem(int nID) const
{
    for (QObject* pChild : m_pWidget->children())
    {
        // Children can also be layouts and other objects that are not widgets; the test has to
        // come before the static_cast.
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

void CWnd::SetWindowTextUtf8(const std::string& strText)
{
    m_pWidget->setWindowTitle(QString::fromStdString(strText));
}

std::string CWnd::GetWindowTextUtf8() const
{
    return m_pWidget->windowTitle().toStdString();
}

int CWnd::GetWindowTextLength() const
{
    CString strText;
    // The virtual call measures the text a derived control reports, after conversion to the code
    // page: an e with acute accent counts as 1, though UTF-8 needs 2 bytes for it.
    GetWindowText(strText);
    return strText.GetLength();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    // isHidden tells whether this widget itself is hidden. isVisible would also be false for a
    // control whose dialog is not on screen yet.
    const BOOL bWasVisible = !m_pWidget->isHidden();
    m_pWidget->setVisible(nCmdShow != SW_HIDE);
    return bWasVisible;
}

BOOL CWnd::SetForegroundWindow()
{
    QWidget* pWindow = m_pWidget->window();
    pWindow->raise();
    pWindow->activateWindow();
    return TRUE;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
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
    // Must be read before setFocus moves the focus; nullptr when no widget of the layer has it.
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
        // A handler may send another system command before it returns. Keeping the outer command's
        // values here lets Default still see them after the inner one ends. The members are
        // written back after the handler, so the window object must outlive it.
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
    // The low four bits are masked off before comparing: 0xF063 is treated as 0xF060.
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
    // The qualified call runs the base version directly; a virtual call would re-enter the
    // override that called Default and never end. OnClose is still reached virtually from there.
    // Outside a system command nothing happens.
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

void CWnd::SetAccessibleDescription(const std::string& strText)
{
    const QString strDescription = QString::fromStdString(strText);
    // Setting the same text again raises no event, so listeners are not told of a change that did
    // not occur.
    if (m_pWidget->accessibleDescription() == strDescription)
        return;
    m_pWidget->setAccessibleDescription(strDescription);
    // The event lives on the stack, so an observer must not keep the pointer after it returns.
    QAccessibleEvent event(m_pWidget, QAccessible::DescriptionChanged);
    RaiseAccessibleEvent(&event);
}

std::string CWnd::GetAccessibleDescription() const
{
    return m_pWidget->accessibleDescription().toStdString();
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    m_pWidget->setGeometry(x, y, nWidth, nHeight);
    if (bRepaint)
        m_pWidget->update();
}

void CWnd::GetWindowRect(CRect* pRect) const
{
    // A top-level window gives its frame in screen coordinates, a control its place within its
    // parent. Right and bottom lie one past the last pixel: left 10 and width 100 give right 110,
    // where QRect::right() would give 109.
    const QRect rc = m_pWidget->isWindow() ? m_pWidget->frameGeometry() : m_pWidget->geometry();
    *pRect = CRect{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

namespace
{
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
    // The lowest byte is red: 0x0000FF fills with red, 0xFF0000 with blue.
    if (m_pPainter)
        m_pPainter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                             QColor(nRgb & 0xFF, (nRgb >> 8) & 0xFF, (nRgb >> 16) & 0xFF));
}

namespace
{
QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}
} // namespace

void CDC::SelectObject(const CPen& pen)
{
    if (!m_pPainter)
        return;
    if (pen.nPenStyle == PS_NULL)
    {
        m_pPainter->setPen(Qt::NoPen);
        return;
    }
    // Flat caps end a line exactly at its end points. A style other than PS_NULL and PS_DOT draws
    // solid.
    QPen qpen(ToQColor(pen.crColor), pen.dWidth, pen.nPenStyle == PS_DOT ? Qt::DotLine : Qt::SolidLine,
              Qt::FlatCap, Qt::RoundJoin);
    m_pPainter->setPen(qpen);
}

void CDC::SetBrushColor(COLORREF crColor)
{
    if (m_pPainter)
        m_pPainter->setBrush(ToQColor(crColor));
}

void CDC::SetNullBrush()
{
    if (m_pPainter)
        m_pPainter->setBrush(Qt::NoBrush);
}

void CDC::MoveTo(double x, double y)
{
    m_dCurrentX = x;
    m_dCurrentY = y;
}

void CDC::LineTo(double x, double y)
{
    if (m_pPainter)
    {
        // A level or upright line is drawn without antialiasing, which
        // changes none of its pixels on a pixel's centre and costs the
        // toolkit much less: a step of panning the plot took 8.6 ms, now 6.6.
        const bool bStraight = x == m_dCurrentX || y == m_dCurrentY;
        // The hint is switched back on only if it was on at entry, so a painter without
        // antialiasing stays that way.
        const bool bAntialiased = m_pPainter->testRenderHint(QPainter::Antialiasing);
        if (bStraight && bAntialiased)
            m_pPainter->setRenderHint(QPainter::Antialiasing, false);
        m_pPainter->drawLine(QPointF(m_dCurrentX, m_dCurrentY), QPointF(x, y));
        if (bStraight && bAntialiased)
            m_pPainter->setRenderHint(QPainter::Antialiasing, true);
    }
    // The end becomes the next start even without a painter, so successive calls form a connected
    // line.
    MoveTo(x, y);
}

void CDC::Polyline(const CPointF* pPoints, int nCount)
{
    if (!m_pPainter || nCount < 2)
        return;
    // The cast below also relies on x coming before y as doubles; the check covers the size alone,
    // so the fields of CPointF must keep their order.
    static_assert(sizeof(CPointF) == sizeof(QPointF), "CPointF is drawn as QPointF");
    const auto* pQPoints = reinterpret_cast<const QPointF*>(pPoints);
    if (!m_bVector)
    {
        m_pPainter->drawPolyline(pQPoints, nCount);
        return;
    }
    // An SVG generator writes a polyline as a <polyline>; a path keeps the
    // curve as a <path>, which drawing programs edit as one curve.
    QPainterPath path(pQPoints[0]);
    for (int i = 1; i < nCount; ++i)
        path.lineTo(pQPoints[i]);
    // drawPath would fill the area between the curve and the line joining its ends, so the brush
    // is taken off for the call and put back after it.
    const QBrush brush = m_pPainter->brush();
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawPath(path);
    m_pPainter->setBrush(brush);
}

void CDC::Ellipse(double left, double top, double right, double bottom)
{
    if (m_pPainter)
        m_pPainter->drawEllipse(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

void CDC::SetTextColor(COLORREF crColor)
{
    m_crText = crColor;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    const UINT nOld = m_nTextAlign;
    m_nTextAlign = nFlags;
    return nOld;
}

void CDC::TextOut(double x, double y, const std::string& strText)
{
    if (!m_pPainter)
        return;
    const QString str = QString::fromStdString(strText);
    const QFontMetricsF metrics(m_pPainter->font());
    const double dWidth = metrics.horizontalAdvance(str);
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the masked value is compared whole. For a
    // text 40 wide at x 100, centring starts it at 80 and right alignment at 60.
    const UINT nHorizontal = m_nTextAlign & TA_CENTER;
    if (nHorizontal == TA_CENTER)
        x -= dWidth / 2;
    else if (nHorizontal == TA_RIGHT)
        x -= dWidth;
    // The mask is 56; TA_BOTTOM (8) passes it as part of TA_BASELINE (24). drawText expects the
    // baseline, so with ascent 12 and descent 4 y changes by +4 for TA_VCENTER, -4 for TA_BOTTOM,
    // +12 for top and 0 for TA_BASELINE.
    const UINT nVertical = m_nTextAlign & (TA_BASELINE | TA_VCENTER);
    if (nVertical == TA_VCENTER)
        y += (metrics.ascent() - metrics.descent()) / 2;
    else if (nVertical == TA_BOTTOM)
        y -= metrics.descent();
    else if (nVertical != TA_BASELINE)
        y += metrics.ascent();
    // Qt draws text with the pen, so the line pen is put back afterwards; otherwise later lines
    // would take the text colour.
    const QPen pen = m_pPainter->pen();
    m_pPainter->setPen(ToQColor(m_crText));
    m_pPainter->drawText(QPointF(x, y), str);
    m_pPainter->setPen(pen);
}

CSize CDC::GetTextExtent(const std::string& strText) const
{
    if (!m_pPainter)
        return CSize{};
    const QFontMetricsF metrics(m_pPainter->font());
    // Rounded up, so the size is never smaller than the text: a width of 40.2 gives 41.
    return CSize{static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(strText)))),
                 static_cast<int>(std::ceil(metrics.height()))};
}

void CDC::IntersectClipRect(const CRect& rect)
{
    if (m_pPainter)
        m_pPainter->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::IntersectClip);
}

int CDC::SaveDC()
{
    if (!m_pPainter)
        return 0;
    // Saves the painter's state, such as pen, brush and clipping. The current point, text colour
    // and alignment are members of CDC and are not restored with it.
    m_pPainter->save();
    return ++m_nSaved;
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    if (!m_pPainter || nSavedDC <= 0 || nSavedDC > m_nSaved)
        return FALSE;
    // Undoes the given level and those saved after it: with 3 levels saved, RestoreDC(2) restores
    // twice and leaves 1.
    for (; m_nSaved >= nSavedDC; --m_nSaved)
        m_pPainter->restore();
    return TRUE;
}

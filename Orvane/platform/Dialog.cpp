/*
 * Builds dialogs from resource templates on top of QDialog and gives them the message-style life
 * of a Win32 dialog. Create and DoModal both go through CreateFromTemplate and then RunInitDialog,
 * in that order, because OnInitDialog expects its controls to exist. Key presses of focusable
 * controls pass through eventFilter to PreTranslateMessage before the control sees them, while
 * control notifications are looked up in a table by ID and code. Qt's accept and reject are routed
 * to OnOK and OnCancel, which by default end in EndDialog, where the result code is stored and the
 * window closed. The creation, initialisation and ending flags keep these paths from running twice
 * or re-entering each other.
 */
#include "Dialog.h"

#include "CodePage.h"
#include "WinApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>

namespace
{
// Accepts null, so the constructor can call it in its initializer list for a dialog without an
// owner.
QWidget* ParentWidget(CWnd* pParentWnd)
{
    return pParentWnd ? pParentWnd->GetSafeWidget() : nullptr;
}

// The modifiers of the key being translated; GetKeyState reads them.
Qt::KeyboardModifiers g_keyModifiers;
// Set by CDialog::eventFilter for the duration of PreTranslateMessage; while it is set,
// g_keyModifiers holds the modifiers of that key event.
bool g_bTranslatingKey = false;

// The virtual key of a Qt key; 0 for keys that dialogs never ask about.
UINT VirtualKey(int nKey)
{
    // Relies on Qt numbering its letter keys consecutively: Key_C is Key_A + 2 and gives 'A' + 2 =
    // 'C'. The result is the capital letter whether or not Shift is held. Digits and F1 to F12
    // work the same way.
    if (nKey >= Qt::Key_A && nKey <= Qt::Key_Z)
        return static_cast<UINT>('A' + (nKey - Qt::Key_A));
    if (nKey >= Qt::Key_0 && nKey <= Qt::Key_9)
        return static_cast<UINT>('0' + (nKey - Qt::Key_0));
    if (nKey >= Qt::Key_F1 && nKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(nKey - Qt::Key_F1);
    switch (nKey)
    {
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. Both become VK_TAB, so a handler
    // tells the direction by GetKeyState(VK_SHIFT).
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    // With 0, eventFilter skips PreTranslateMessage and the key goes straight to the control.
    default:
        return 0;
    }
}
} // namespace

short GetKeyState(int nVirtKey)
{
    // During translation the answer comes from the key event itself, so it matches the key being
    // handled even if the user has released the modifier since. At other times it is the
    // application's current state.
    const Qt::KeyboardModifiers modifiers =
        g_bTranslatingKey ? g_keyModifiers : QGuiApplication::keyboardModifiers();
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (nVirtKey)
    {
    case VK_SHIFT:
        modifier = Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        modifier = Qt::ControlModifier;
        break;
    case VK_MENU:
        modifier = Qt::AltModifier;
        break;
    default:
        return 0;
    }
    // 0x8000 is the sign bit of a short, so a held key tests true both as "< 0" and as "& 0x8000".
    // Keys other than Shift, Ctrl and Alt report 0 even while they are down.
    return (modifiers & modifier) ? static_cast<short>(0x8000) : 0;
}

CPaintDC::CPaintDC(CWnd* pWnd) : CDC(nullptr)
{
    // The painter is set only while CDialog::paintEvent runs OnPaint. For a window that is not a
    // CDialog the cast gives null and the DC keeps the null painter it was constructed with.
    if (CDialog* pDialog = dynamic_cast<CDialog*>(pWnd))
        m_pPainter = pDialog->m_pPaintPainter;
}

// Template ID 0 means a dialog without a template; any other ID must exist in the resources, or
// the program stops here. The controls are not built yet, that waits for Create or DoModal.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : QDialog(ParentWidget(pParentWnd)), CWnd(this, 0), m_nIDTemplate(nIDTemplate)
{
    if (nIDTemplate != 0)
    {
        m_pTemplate = Resources::FindDialogTemplate(static_cast<int>(nIDTemplate));
        if (!m_pTemplate)
            qFatal("No dialog template %u in the resources", nIDTemplate);
    }
    // Made here already so that the units exist before creation; CreateFromTemplate makes them
    // again from the template's font.
    m_pUnits = std::make_unique<CDialogUnits>(m_pTemplate ? Resources::DialogFont(*m_pTemplate) : font());
}

CDialog::~CDialog()
{
    // An open window menu is a child widget; it goes now, while the dialog
    // that its destruction notifies is still whole.
    delete m_pOpenMenu;
}

void CDialog::CreateFromTemplate()
{
    // Create and DoModal may both be called on one object; a second pass would add every control
    // again.
    if (m_bCreated)
        return;
    m_bCreated = true;
    if (!m_pTemplate)
        return;
    const SDialogTemplate& tmpl = *m_pTemplate;
    const QFont dialogFont = Resources::DialogFont(tmpl);
    // Set before the controls are made, since child widgets inherit the dialog's font.
    setFont(dialogFont);
    m_pUnits = std::make_unique<CDialogUnits>(dialogFont);
    const CDialogUnits& du = *m_pUnits;
    // A "thickframe" dialog can be sized, down to its template's size.
    const bool bSizable = tmpl.HasStyle("thickframe");
    if (bSizable)
    {
        setMinimumSize(du.ToPixelsX(tmpl.cx), du.ToPixelsY(tmpl.cy));
        resize(minimumSize());
    }
    else
    {
        setFixedSize(du.ToPixelsX(tmpl.cx), du.ToPixelsY(tmpl.cy));
    }
    setObjectName(tmpl.strName);

    if (tmpl.HasStyle("child"))
    {
        // A plain widget without a frame, which lies inside its parent.
        setWindowFlags(Qt::Widget);
    }
    else
    {
        // A window of its own in the taskbar, or a dialog over its owner; a
        // maximize box only on a frame that can be sized.
        Qt::WindowFlags flags = tmpl.HasStyle("appwindow") ? Qt::Window : Qt::Dialog;
        // CustomizeWindowHint turns off the toolkit's default title bar buttons, so the frame has
        // just those that the styles below ask for.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (bSizable && tmpl.HasStyle("maximizebox"))
            flags |= Qt::WindowMaximizeButtonHint;
        if (tmpl.HasStyle("sysmenu"))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (tmpl.HasStyle("minimizebox"))
            flags |= Qt::WindowMinimizeButtonHint;
        setWindowFlags(flags);
    }
    setWindowTitle(tmpl.strCaption);

    QWidget* pPrevious = nullptr;
    for (const SControlTemplate& ctl : tmpl.vecControls)
    {
        QWidget* pWidget = nullptr;
        switch (ctl.kind)
        {
        case ControlKind::Edit:
            pWidget = new CEdit(this, ctl);
            break;
        case ControlKind::ListBox:
            pWidget = new CListBox(this, ctl);
            break;
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::AutoCheckBox:
            pWidget = new CButton(this, ctl);
            break;
        case ControlKind::Custom:
            pWidget = new CCustomControl(this, ctl);
            break;
        // Icons and bitmaps land here too, which is what makes the cast to QLabel below valid.
        default:
            pWidget = new CStatic(this, ctl);
            break;
        }
        pWidget->setGeometry(du.ToPixelsX(ctl.x), du.ToPixelsY(ctl.y), du.ToPixelsX(ctl.cx),
                             du.ToPixelsY(ctl.cy));
        if (ctl.kind == ControlKind::Icon || ctl.kind == ControlKind::Bitmap)
        {
            // Pictures keep the size of their image. A bitmap's control stays
            // as wide as its template makes it when that is wider: the
            // picture is continued to its right edge (CStatic).
            const QLabel* pLabel = static_cast<QLabel*>(pWidget);
            if (pLabel->pixmap().isNull() == false)
            {
                // Measured in logical pixels: a 400 x 100 picture with a pixel ratio of 2 counts
                // as 200 x 50. In a bitmap control 300 wide it gives 300 x 50, in an icon control
                // 200 x 50.
                QSize size = pLabel->pixmap().deviceIndependentSize().toSize();
                if (ctl.kind == ControlKind::Bitmap)
                    size.setWidth(std::max(size.width(), pWidget->width()));
                pWidget->resize(size);
            }
        }
        // Controls with IDC_STATIC share that ID and cannot be looked up. The map does not own its
        // controls; they are children of the dialog, which deletes them.
        if (ctl.nID != IDC_STATIC)
            m_mapControls[ctl.nID] = CWnd::FromWidget(pWidget);
        if (pWidget->focusPolicy() != Qt::NoFocus)
        {
            pWidget->installEventFilter(this); // keys go through PreTranslateMessage
            // Tab order follows the template and leaves out controls that take no focus: with an
            // edit, a static and a button, the edit is linked directly to the button.
            if (pPrevious)
                QWidget::setTabOrder(pPrevious, pWidget);
            pPrevious = pWidget;
        }
    }
}

void CDialog::RunInitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    // OnInitDialog returns FALSE when it has set the focus itself; the search below would override
    // it.
    if (OnInitDialog() && m_pTemplate)
    {
        // Focus on the first control with a tab stop that can take it.
        for (const SControlTemplate& ctl : m_pTemplate->vecControls)
        {
            CWnd* pWnd = ctl.nID != IDC_STATIC ? GetDlgItem(ctl.nID) : nullptr;
            // The live state is checked besides the template, as OnInitDialog may have hidden or
            // disabled the control. isHidden is used because the dialog may not be on screen yet,
            // when isVisible would be false for every control.
            if (pWnd && ctl.HasStyle("tabstop") && !ctl.HasStyle("hidden") && !ctl.HasStyle("disabled") &&
                !pWnd->GetSafeWidget()->isHidden() && pWnd->GetSafeWidget()->isEnabled())
            {
                pWnd->GetSafeWidget()->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

BOOL CDialog::Create(CWnd* pParentWnd)
{
    // Applies only if the constructor got no parent. The flags are passed along because setParent
    // with the parent alone clears the window type and would embed the dialog in its parent.
    if (pParentWnd && !parentWidget())
        setParent(pParentWnd->GetSafeWidget(), windowFlags());
    CreateFromTemplate();
    RunInitDialog();
    if (m_pTemplate && m_pTemplate->HasStyle("visible") && !m_pTemplate->HasStyle("child"))
        show();
    return TRUE;
}

int CDialog::DoModal()
{
    CreateFromTemplate();
    m_nEndCode = 0;
    // Reset before RunInitDialog, because OnInitDialog may already call EndDialog. exec is then
    // skipped and the code given to EndDialog is returned without the dialog being run. On a
    // second DoModal of the same object OnInitDialog does not run again.
    m_bEnded = false;
    RunInitDialog();
    if (!m_bEnded)
        exec();
    return m_nEndCode;
}

void CDialog::EndDialog(int nResult)
{
    m_nEndCode = nResult;
    m_bEnded = true;
    const bool bWasEnding = m_bEnding;
    // While this is set, closeEvent accepts a close instead of turning it into a new SC_CLOSE
    // command. The former value is put back afterwards, so a nested EndDialog does not clear the
    // flag for the outer one.
    m_bEnding = true;
    QDialog::done(nResult);
    m_bEnding = bWasEnding;
}

CWnd* CDialog::GetDlgItem(int nID) const
{
    const auto it = m_mapControls.find(nID);
    // IDs not made from the template are left to the base class's lookup.
    return it == m_mapControls.end() ? CWnd::GetDlgItem(nID) : it->second;
}

// Returns FALSE when no handler is registered for this pair of control and code; TRUE says that
// one ran, not what it did.
BOOL CDialog::OnControlNotify(int nID, UINT nCode)
{
    const auto it = m_mapHandlers.find(std::make_pair(nID, nCode));
    if (it == m_mapHandlers.end())
        return FALSE;
    it->second();
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* /*pMsg*/)
{
    return FALSE;
}

bool CDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress || !pWatched->isWidgetType())
        return QDialog::eventFilter(pWatched, pEvent);
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    MSG msg;
    msg.hwnd = CWnd::FromWidget(static_cast<QWidget*>(pWatched));
    msg.message = WM_KEYDOWN;
    msg.wParam = VirtualKey(pKey->key());
    // Widgets that are no CWnd and keys without a virtual key take the toolkit's normal path.
    if (!msg.hwnd || msg.wParam == 0)
        return QDialog::eventFilter(pWatched, pEvent);
    // Saved and restored because PreTranslateMessage may open a modal dialog, whose own key
    // presses come through this filter before the outer call returns.
    const bool bWasTranslating = g_bTranslatingKey;
    const Qt::KeyboardModifiers wasModifiers = g_keyModifiers;
    g_bTranslatingKey = true;
    g_keyModifiers = pKey->modifiers();
    const BOOL bHandled = PreTranslateMessage(&msg);
    g_bTranslatingKey = bWasTranslating;
    g_keyModifiers = wasModifiers;
    // Returning true stops the event here, so the control never receives a key that
    // PreTranslateMessage handled.
    return bHandled ? true : QDialog::eventFilter(pWatched, pEvent);
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    OnCancel();
}

void CDialog::OnPaint() {}

HCURSOR CDialog::OnQueryDragIcon()
{
    return nullptr;
}

void CDialog::OnRButtonUp(UINT /*nFlags*/, CPoint /*point*/) {}

void CDialog::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {}

void CDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    // Sizes set while the dialog is still being built are not reported, so OnSize does not meet
    // missing controls. It can run during OnInitDialog, as the flag is set just before that.
    if (m_bInitialised)
        OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, width(), height());
}

// The menu is built on first request and then kept, so items that a caller appends show up in
// ShowWindowMenu. Reverting discards it and returns null; the next call builds a fresh one, and
// pointers obtained earlier are no longer valid.
CMenu* CDialog::GetSystemMenu(BOOL bRevert)
{
    const bool bHasMenu = !m_pTemplate || m_pTemplate->HasStyle("sysmenu");
    if (!bHasMenu)
        return nullptr;
    if (bRevert)
    {
        m_pSystemMenu.reset();
        return nullptr;
    }
    if (!m_pSystemMenu)
    {
        m_pSystemMenu = std::make_unique<CMenu>();
        if (m_pTemplate && m_pTemplate->HasStyle("minimizebox"))
            m_pSystemMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return m_pSystemMenu.get();
}

void CDialog::ShowWindowMenu(const QPoint& ptGlobal)
{
    CMenu* pMenu = GetSystemMenu(FALSE);
    if (!pMenu)
        return;
    if (m_pOpenMenu)
        m_pOpenMenu->close();
    QMenu* pPopup = new QMenu(this);
    pPopup->setAttribute(Qt::WA_DeleteOnClose);
    for (const CMenu::SItem& item : pMenu->Items())
    {
        if (item.nFlags & MF_SEPARATOR)
        {
            pPopup->addSeparator();
            continue;
        }
        // "Text\tKey": the key is shown beside the text, as the toolkit shows
        // an action's shortcut.
        const QString strItem = item.strText.ToUnicode();
        // For "&Close\tAlt+F4" the tab is at index 6: the label is "&Close" and the key text, from
        // index 7, "Alt+F4". Without a tab indexOf gives -1 and the whole text is the label.
        const qsizetype nTab = strItem.indexOf(QLatin1Char('\t'));
        QAction* pAction = pPopup->addAction(nTab < 0 ? strItem : strItem.left(nTab));
        if (nTab >= 0)
            pAction->setShortcut(QKeySequence(strItem.mid(nTab + 1)));
        // Copied so that the lambda, which runs long after this loop, does not refer to the loop's
        // item.
        const UINT nID = item.nID;
        connect(pAction, &QAction::triggered, this, [this, nID] { SendMessage(WM_SYSCOMMAND, nID, 0); });
    }
    m_pOpenMenu = pPopup;
    connect(pPopup, &QObject::destroyed, this,
            [this, pPopup]
            {
                // A closed menu is deleted later, from the event loop. By then another menu may be
                // open, and its pointer must not be cleared by the end of the old one.
                if (m_pOpenMenu == pPopup)
                    m_pOpenMenu = nullptr;
            });
    pPopup->popup(ptGlobal);
}

void CDialog::EnableContextWindowMenu(BOOL bEnable)
{
    m_bContextMenu = bEnable != FALSE;
    // The shortcut is created on the first enabling and afterwards just switched on and off, so
    // repeated calls do not pile up Shift+F10 shortcuts, which Qt would treat as ambiguous.
    if (m_bContextMenu && !m_pMenuShortcut)
    {
        m_pMenuShortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
        m_pMenuShortcut->setContext(Qt::WindowShortcut);
        connect(m_pMenuShortcut, &QShortcut::activated, this,
                [this] { ShowWindowMenu(mapToGlobal(QPoint(0, 0))); });
    }
    if (m_pMenuShortcut)
        m_pMenuShortcut->setEnabled(m_bContextMenu);
}

void CDialog::setVisible(bool bVisible)
{
    // Must come first: the toolkit picks its default button in this call, and the loop below takes
    // that choice back.
    QDialog::setVisible(bVisible);
    if (!bVisible)
        return;
    // The toolkit makes the first push button the default when a dialog
    // shows without one; here only a "defpushbutton" is (or the focused
    // button), and Enter elsewhere goes to OnOK.
    // (CButton has no meta-object of its own: findChildren<CButton*> would
    // take every QPushButton.)
    for (QPushButton* pPushButton : findChildren<QPushButton*>())
    {
        const CButton* pButton = dynamic_cast<CButton*>(pPushButton);
        if (pButton && pPushButton->window() == this && pPushButton->isDefault() &&
            !pButton->IsDefPushButton() && !pPushButton->hasFocus())
            pPushButton->setDefault(false);
    }
}

// Leads the toolkit's own ways of ending a dialog through the overridable OnOK, and reject
// likewise through OnCancel. This does not loop, since EndDialog calls QDialog::done and neither
// of these two.
void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

void CDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter on the numeric keypad arrives with KeypadModifier set, so it has to be let through
    // explicitly. With Shift, Ctrl or Alt the key goes to the base class.
    const bool bPlain = pEvent->modifiers() == Qt::NoModifier ||
                        (pEvent->modifiers() == Qt::KeypadModifier && pEvent->key() == Qt::Key_Enter);
    if (bPlain && (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter))
    {
        // The focused or default push button takes Enter; without one, OK.
        // Buttons of another window that this one owns are not its own.
        for (QPushButton* pButton : findChildren<QPushButton*>())
        {
            if (pButton->window() == this && pButton->isDefault() && pButton->isVisible())
            {
                // A disabled default button still uses up the Enter key: nothing is clicked, and
                // OnOK is not called in its place.
                if (pButton->isEnabled())
                    pButton->click();
                return;
            }
        }
        OnOK();
        return;
    }
    if (bPlain && pEvent->key() == Qt::Key_F1)
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->OnCmdMsg(ID_HELP);
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CDialog::closeEvent(QCloseEvent* pEvent)
{
    // The close comes from EndDialog, so the result is already decided and asking again would
    // restart the ending.
    if (m_bEnding)
    {
        pEvent->accept();
        return;
    }
    // The close box is the window menu's Close command.
    pEvent->ignore();
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CDialog::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(this);
    // Lent to CPaintDC for the length of OnPaint. The painter is local to this function, so the
    // pointer is cleared before it goes.
    m_pPaintPainter = &painter;
    OnPaint();
    m_pPaintPainter = nullptr;
}

void CDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton)
    {
        const QPoint pt = pEvent->position().toPoint();
        UINT nFlags = 0;
        if (pEvent->modifiers() & Qt::ShiftModifier)
            nFlags |= 0x0004;
        if (pEvent->modifiers() & Qt::ControlModifier)
            nFlags |= 0x0008;
        // The point is relative to the dialog's client area. Shift and Ctrl add up in the flags:
        // both held give 0x000C.
        OnRButtonUp(nFlags, CPoint{pt.x(), pt.y()});
        return;
    }
    QDialog::mouseReleaseEvent(pEvent);
}

void CDialog::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (!m_bContextMenu)
    {
        pEvent->ignore();
        return;
    }
    QWidget* pChild = childAt(pEvent->pos());
    // The window menu opens over free background and over labels, statics included. Over other
    // controls the event is ignored here.
    if (!pChild || qobject_cast<QLabel*>(pChild))
    {
        ShowWindowMenu(pEvent->globalPos());
        pEvent->accept();
        return;
    }
    pEvent->ignore();
}

bool CDialog::event(QEvent* pEvent)
{
    return QDialog::event(pEvent);
}

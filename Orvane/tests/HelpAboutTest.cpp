// The help catalog, the About box and the calculator window's menu, driven
// through the real window: its buttons, its keys and its window menu.
#include "AboutBoxDlg.h"
#include "CalculatorDlg.h"
#include "HelpSheetDlg.h"
#include "Resource.h"
#include "Resources.h"
#include "WinApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Everything here is local to this file; the suite's main() is shared.
namespace
{
// Opens the help catalog, the About box and the window menu the way a user does and checks their
// texts, positions, pictures and end codes. A modal dialog blocks the call that opens it, so
// CModalWatch is armed beforehand and does its work from a timer inside the modal loop;
// RunAndInspect wraps this and returns what it saw as an SModalSeen. Other tests create the
// dialogs without a modal loop and compare their controls with tables. The Text overloads bring
// window texts and Qt strings to one narrow form; a null window gives an empty string here.
std::string Text(CWnd* pWnd)
{
    CString strText;
    if (pWnd)
        pWnd->GetWindowText(strText);
    return strText.GetString();
}

// Converts through CString, so that a label's Unicode text can be compared with the same literal
// as the window text. The degree sign, for example, becomes the single byte \xB0 that the page
// table holds.
std::string Text(const QString& str)
{
    return CString::FromUnicode(str).GetString();
}

// QIcon has no equality operator, so both icons are rendered at nSize and their pixels compared.
// Equality at one size says nothing about another, which is why the caption icon is checked at 16
// and at 32.
bool SameImage(const QIcon& a, const QIcon& b, int nSize)
{
    return a.pixmap(nSize, nSize).toImage() == b.pixmap(nSize, nSize).toImage();
}

// What a modal window showed while it was open.
struct SModalSeen
{
    // Set for whatever modal window appears, while the next two flags tell its type. A dialog of
    // some other class leaves both of those false.
    bool bOpened = false;
    bool bHelpSheet = false;
    bool bAboutBox = false;
    // -1 stays when no inspection ran. It differs from the results the tests expect: 0, IDOK and
    // IDCANCEL.
    int nEndCode = -1;
    std::string strTitle;
    std::vector<std::string> vecTabs;
    int nActiveTab = -1;
    std::vector<std::string> vecButtons;
    // Starts as true, as does bHelp, so that the test's EXPECT_FALSE cannot pass on a catalog that
    // was never inspected.
    bool bApply = true;
    bool bHelp = true;
    bool bCaptionIcon = false;
    std::string strProgramLine;
    std::string strParserLine;
    // True when the first page was initialised and the other two were not yet, at the moment the
    // catalog was inspected.
    bool bPagesInitialisedLater = false;
};

// Gives the centre in the coordinates of pWindow, as the clicks sent to a window handle need it.
// pWindow must be an ancestor of pWidget, which mapTo requires.
QPoint CentreIn(QWidget* pWidget, QWidget* pWindow)
{
    return pWidget->mapTo(pWindow, pWidget->rect().center());
}

// Reads what the open help catalog shows, then closes it with its Cancel
// button.
void InspectHelpSheet(CHelpSheetDlg* pSheet, SModalSeen& seen)
{
    seen.bHelpSheet = true;
    seen.strTitle = Text(pSheet->windowTitle());
    QTabWidget* pTabs = pSheet->GetTabControl();
    for (int i = 0; i < pTabs->count(); ++i)
        seen.vecTabs.push_back(Text(pTabs->tabText(i)));
    seen.nActiveTab = pTabs->currentIndex();
    // findChildren searches the whole tree below the sheet, so hidden buttons are left out: the
    // list is meant to hold what the user can see.
    for (QPushButton* pButton : pSheet->findChildren<QPushButton*>())
        if (pButton->isVisible())
            seen.vecButtons.push_back(Text(pButton->text()));
    seen.bApply = pSheet->GetApplyButton() != nullptr;
    seen.bHelp = pSheet->GetHelpButton() != nullptr;
    seen.bCaptionIcon = SameImage(pSheet->windowIcon(), *Resources::LoadIcon(IDI_HELP_CATALOG), 16) &&
                        SameImage(pSheet->windowIcon(), *Resources::LoadIcon(IDI_HELP_CATALOG), 32);
    // Has to be read before a tab is changed, because showing a page initialises it.
    seen.bPagesInitialisedLater = pSheet->GetPage(0)->IsInitialised() &&
                                  !pSheet->GetPage(1)->IsInitialised() &&
                                  !pSheet->GetPage(2)->IsInitialised();
    // The click ends the dialog, but this still runs inside its modal loop, so the sheet object
    // exists and its end code can be read on the next line.
    QTest::mouseClick(pSheet->GetCancelButton(), Qt::LeftButton);
    seen.nEndCode = pSheet->GetEndCode();
}

// Reads the open About box, then closes it by releasing the right mouse
// button over its first version line, as a user does.
void InspectAboutBox(CAboutBoxDlg* pAbout, SModalSeen& seen)
{
    seen.bAboutBox = true;
    seen.strTitle = Text(pAbout->windowTitle());
    seen.strProgramLine = Text(pAbout->GetDlgItem(IDC_ABOUT_PROGRAM_VERSION));
    seen.strParserLine = Text(pAbout->GetDlgItem(IDC_ABOUT_PARSER_VERSION));
    QWidget* pLine = pAbout->GetDlgItem(IDC_ABOUT_PROGRAM_VERSION)->GetSafeWidget();
    // Sent to the window handle and not to the label, so that Qt itself finds the receiver under
    // the point, as it does for real mouse input.
    QTest::mouseClick(pAbout->windowHandle(), Qt::RightButton, {}, CentreIn(pLine, pAbout));
    seen.nEndCode = pAbout->GetEndCode();
}

// Watches for the next modal window and runs fnInspect on it from inside its
// modal loop. Whatever fnInspect does, the window is closed afterwards, and
// the watch gives up after a few seconds, so that no test can hang.
class CModalWatch
{
public:
    // Has to be constructed before the action that opens the dialog, since that call does not
    // return until the dialog is closed. The timer fires in the dialog's own event loop.
    explicit CModalWatch(std::function<void(QWidget*)> fnInspect) : m_fnInspect(std::move(fnInspect))
    {
        // The lambda holds this, which is sound because the timer is a member: the connection ends
        // when the watch is destroyed.
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Poll(); });
        m_Timer.start(5);
    }

private:
    // Runs on each tick until a visible modal window is found or the limit is reached. It handles
    // one window per watch; a second dialog opened later goes unnoticed.
    void Poll()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal && pModal->isVisible())
        {
            // Stopped before the inspection, because fnInspect may run an event loop of its own,
            // as the F1 test does with qWait, and a tick in it would start the inspection a second
            // time.
            m_Timer.stop();
            m_fnInspect(pModal);
            // pModal is used again here, so fnInspect may close the window but must not delete it.
            // A dialog left open is ended with -1, a result that no test expects, so the fallback
            // shows up as a failure where the result is checked.
            if (auto* pDialog = qobject_cast<QDialog*>(pModal); pDialog && pDialog->isVisible())
                pDialog->done(-1);
        }
        else if (++m_nPolls > 1000)
        {
            // Reached on the 1001st tick without a modal window: at 5 ms each, after about five
            // seconds.
            m_Timer.stop();
        }
    }

    // Declared before the timer, so it is destroyed after it and no tick can find the function
    // gone.
    std::function<void(QWidget*)> m_fnInspect;
    QTimer m_Timer;
    int m_nPolls = 0;
};

// Runs fnAction and reports the modal window it opened, if any.
SModalSeen RunAndInspect(const std::function<void()>& fnAction)
{
    // Declared before the watch, whose lambda refers to it: the watch is destroyed first.
    SModalSeen seen;
    CModalWatch watch(
        [&seen](QWidget* pModal)
        {
            seen.bOpened = true;
            // The type of the dialog decides how it is read and closed. For a class that is
            // neither of the two, bOpened alone is set and the watch closes the window.
            if (auto* pSheet = dynamic_cast<CHelpSheetDlg*>(pModal))
                InspectHelpSheet(pSheet, seen);
            else if (auto* pAbout = dynamic_cast<CAboutBoxDlg*>(pModal))
                InspectAboutBox(pAbout, seen);
        });
    // Blocks here while a dialog is open; when it returns, the inspection has already filled in
    // seen.
    fnAction();
    // Delivers what the action left in the event queue while the watch is still alive, so that a
    // dialog opened from there is seen too. When nothing opens, the function returns at once and
    // does not wait for the watch to give up.
    QApplication::processEvents();
    return seen;
}

// The calculator window, shown and active so that its shortcuts work.
class CCalculatorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDlg = std::make_unique<CCalculatorDlg>();
        m_pDlg->Create();
        AfxGetApp()->m_pMainWnd = m_pDlg.get(); // as the program has it
        m_pDlg->show();
        m_pDlg->activateWindow();
        // Waits by running the event loop until the window is active. Without that
        // QApplication::focusWidget() can be null, and the tests send their keys to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    }

    // Runs before the fixture destroys m_pDlg, so the application does not keep a pointer to a
    // deleted window.
    void TearDown() override { AfxGetApp()->m_pMainWnd = nullptr; }

    // nID must name an existing control: the result of GetDlgItem is dereferenced without a check.
    QWidget* Control(int nID) const { return m_pDlg->GetDlgItem(nID)->GetSafeWidget(); }

    // Opens the window menu as a right click at pt (dialog coordinates)
    // does: the context-menu event goes to the widget under the point, and
    // on to the dialog when that widget has no menu of its own.
    QMenu* RightClickAt(QPoint pt)
    {
        // childAt gives null over the bare background, and the dialog itself then takes the event.
        QWidget* pTarget = m_pDlg->childAt(pt);
        if (!pTarget)
            pTarget = m_pDlg.get();
        // The event carries the point twice: relative to the widget that receives it and on the
        // screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pTarget->mapFrom(m_pDlg.get(), pt),
                                m_pDlg->mapToGlobal(pt));
        // sendEvent delivers before it returns, so the menu, if there is one, is already open on
        // the next line. The result is null when the click opened none.
        QApplication::sendEvent(pTarget, &event);
        return m_pDlg->GetOpenWindowMenu();
    }

    // Compares the whole label, including an ampersand, and returns the first match or null. The
    // shortcut is not part of the label: the Plot item's text is just "Plot".
    QAction* MenuItem(QMenu* pMenu, const char* pszText)
    {
        for (QAction* pAction : pMenu->actions())
            if (Text(pAction->text()) == pszText)
                return pAction;
        return nullptr;
    }

    // Created anew in SetUp for each test, so no test sees the answers, focus or end code of
    // another.
    std::unique_ptr<CCalculatorDlg> m_pDlg;
};

// Chooses which set of expectations OpensTheDialogOfTheCommand applies to what was seen.
enum class EOpens
{
    HelpSheet,
    AboutBox
};

struct SOpenCase
{
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* pszName;
    // Called inside RunAndInspect. It may block in the modal loop, as the watch closes the dialog
    // from within.
    std::function<void(CCalculatorWindowTest&, CCalculatorDlg&)> fnOpen;
    EOpens opens;
};

// Lets GoogleTest print the case name; the function object in the struct has no readable form.
void PrintTo(const SOpenCase& param, std::ostream* pOut)
{
    *pOut << param.pszName;
}

// Every way of opening the help catalog and the About box from the window.
class COpenTest : public CCalculatorWindowTest, public ::testing::WithParamInterface<SOpenCase>
{
};

TEST_P(COpenTest, OpensTheDialogOfTheCommand)
{
    const SOpenCase& param = GetParam();
    const SModalSeen seen = RunAndInspect([&] { param.fnOpen(*this, *m_pDlg); });

    ASSERT_TRUE(seen.bOpened);
    if (param.opens == EOpens::HelpSheet)
    {
        ASSERT_TRUE(seen.bHelpSheet);
        EXPECT_EQ(seen.strTitle, "Catalog for Orvane 3.0");
        EXPECT_EQ(seen.vecTabs, (std::vector<std::string>{"Functions", "Operators", "Error codes"}));
        EXPECT_EQ(seen.nActiveTab, 0);
        EXPECT_TRUE(seen.bPagesInitialisedLater);
        EXPECT_EQ(seen.vecButtons, (std::vector<std::string>{"OK", "Cancel"}));
        EXPECT_FALSE(seen.bApply);
        EXPECT_FALSE(seen.bHelp);
        EXPECT_TRUE(seen.bCaptionIcon);
        // The inspection closed the catalog with its Cancel button, so this also checks that the
        // button ends it with that code.
        EXPECT_EQ(seen.nEndCode, IDCANCEL);
    }
    else
    {
        ASSERT_TRUE(seen.bAboutBox);
        EXPECT_EQ(seen.strTitle, "About Orvane v3.0...");
        EXPECT_EQ(seen.strProgramLine, "Orvane version 3.0");
        // Asks the engine for its version, while the program's version above is spelled out: the
        // two lines of the box come from different sources.
        EXPECT_EQ(seen.strParserLine, "using Parser v" + COrvaneParser().GetVersion());
        // The right click ends the box with 0, which tells it apart from Enter (IDOK) and Esc
        // (IDCANCEL).
        EXPECT_EQ(seen.nEndCode, 0);
    }
    // Nothing in the window changes, and it keeps running.
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_EQ(Text(m_pDlg.get()), "Orvane 3.0");
}

// The command travels as the first parameter of WM_SYSCOMMAND, as a choice in the window menu
// does. With the low four bits cleared, 0x001F becomes 0x0010, the About command, and 0x0023
// becomes 0x0020, the Help command.
void SendSysCommand(CCalculatorDlg& dlg, UINT nID)
{
    dlg.SendMessage(WM_SYSCOMMAND, nID, 0);
}

// The last argument names the tests after their case, such as
// Window/COpenTest.OpensTheDialogOfTheCommand/AltH, in place of a running number.
INSTANTIATE_TEST_SUITE_P(
    Window, COpenTest,
    ::testing::Values(
        SOpenCase{"HelpButton",
                  [](CCalculatorWindowTest& t, CCalculatorDlg& dlg)
                  {
                      QTest::mouseClick(dlg.GetDlgItem(IDC_BUTTON_HELP)->GetSafeWidget(), Qt::LeftButton);
                      (void)t;
                  },
                  EOpens::HelpSheet},
        SOpenCase{"F1",
                  [](CCalculatorWindowTest&, CCalculatorDlg&)
                  { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); },
                  EOpens::HelpSheet},
        SOpenCase{"F1OnAPanel",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg)
                  {
                      QWidget* pList = dlg.GetDlgItem(IDC_LIST_FUNCTIONS)->GetSafeWidget();
                      // Moves the focus to a list first, to show that F1 works from a panel as
                      // well as from the control that has the focus at the start.
                      pList->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(pList, Qt::Key_F1);
                  },
                  EOpens::HelpSheet},
        SOpenCase{"AltH",
                  [](CCalculatorWindowTest&, CCalculatorDlg&)
                  { QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier); },
                  EOpens::HelpSheet},
        SOpenCase{"AboutButton",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg)
                  { QTest::mouseClick(dlg.GetDlgItem(IDC_BUTTON_ABOUT)->GetSafeWidget(), Qt::LeftButton); },
                  EOpens::AboutBox},
        SOpenCase{"AltA",
                  [](CCalculatorWindowTest&, CCalculatorDlg&)
                  { QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier); },
                  EOpens::AboutBox},
        SOpenCase{"EnterOnAboutButton",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg)
                  {
                      QWidget* pAbout = dlg.GetDlgItem(IDC_BUTTON_ABOUT)->GetSafeWidget();
                      // Return is to press the button that has the focus, so the focus must be on
                      // About before the key is sent.
                      pAbout->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(pAbout, Qt::Key_Return);
                  },
                  EOpens::AboutBox},
        SOpenCase{"MenuHelpItem",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg)
                  {
                      // The point only places the menu. It stays open after the call returns, so
                      // its actions can be triggered next.
                      dlg.ShowWindowMenu(dlg.mapToGlobal(QPoint(5, 5)));
                      // Counted from 0, the items are Minimize, Close, the separator, Plot, Help
                      // and About, so 4 is Help and 5 About. A new item before them shifts both
                      // numbers.
                      dlg.GetOpenWindowMenu()->actions().at(4)->trigger();
                  },
                  EOpens::HelpSheet},
        SOpenCase{"MenuAboutItem",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg)
                  {
                      dlg.ShowWindowMenu(dlg.mapToGlobal(QPoint(5, 5)));
                      dlg.GetOpenWindowMenu()->actions().at(5)->trigger();
                  },
                  EOpens::AboutBox},
        // The low four bits of a system command do not count.
        SOpenCase{"SysCommand0x0010",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg) { SendSysCommand(dlg, 0x0010); },
                  EOpens::AboutBox},
        SOpenCase{"SysCommand0x001F",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg) { SendSysCommand(dlg, 0x001F); },
                  EOpens::AboutBox},
        SOpenCase{"SysCommand0x0020",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg) { SendSysCommand(dlg, 0x0020); },
                  EOpens::HelpSheet},
        SOpenCase{"SysCommand0x0023",
                  [](CCalculatorWindowTest&, CCalculatorDlg& dlg) { SendSysCommand(dlg, 0x0023); },
                  EOpens::HelpSheet}),
    [](const ::testing::TestParamInfo<SOpenCase>& info) { return std::string(info.param.pszName); });

// F1 opens the catalog from the main window only: in the About box and in
// the catalog itself it does nothing.
TEST_F(CCalculatorWindowTest, F1InTheAboutBoxOrTheCatalogOpensNothing)
{
    for (int nButton : {IDC_BUTTON_ABOUT, IDC_BUTTON_HELP})
    {
        SCOPED_TRACE(nButton);
        bool bInspected = false;
        // Set by the probe if F1 opens another modal window over the first; null is the result the
        // test wants.
        QWidget* pOpenedOver = nullptr;
        CModalWatch watch(
            [&](QWidget* pModal)
            {
                bInspected = true;
                // Whatever F1 might open over the modal window is seen and closed.
                QTimer probe;
                // The watch has stopped its own timer by now, so a second one has to look for a
                // nested dialog. It must run before the key is sent: if F1 did open a dialog,
                // keyClick would block in its loop, and only a timer could close it again.
                QObject::connect(&probe, &QTimer::timeout,
                                 [&]
                                 {
                                     // With nested modal windows this is the topmost one, so a
                                     // value other than pModal means that something opened over
                                     // it.
                                     QWidget* pTop = QApplication::activeModalWidget();
                                     if (pTop && pTop != pModal)
                                     {
                                         pOpenedOver = pTop;
                                         if (auto* pDialog = qobject_cast<QDialog*>(pTop))
                                             pDialog->done(-1);
                                     }
                                 });
                probe.start(5);
                QWidget* pFocus = QApplication::focusWidget();
                // The focus may be nowhere or in another window; the key then goes to the dialog
                // itself, so that it always reaches the window under test.
                QTest::keyClick(pFocus && pFocus->window() == pModal ? pFocus : pModal, Qt::Key_F1);
                // At 5 ms a tick this gives the probe about ten looks, in case a dialog opens
                // after the key has been handled.
                QTest::qWait(50);
                // F1 must not close the dialog either. The watch ends it once this function
                // returns.
                EXPECT_EQ(QApplication::activeModalWidget(), pModal);
            });
        QTest::mouseClick(Control(nButton), Qt::LeftButton);
        // Without this the test would pass if the button opened nothing at all.
        EXPECT_TRUE(bInspected);
        EXPECT_EQ(pOpenedOver, nullptr);
    }
}

// Commands that are neither About nor Help go to the platform's processing
// and open nothing.
TEST_F(CCalculatorWindowTest, OtherSystemCommandsOpenNothing)
{
    // With the low four bits cleared none of these is 0x0010 or 0x0020. 0x0110 and 0x0120 match
    // them in the low byte, so a handler that looked at that byte alone would open About and Help
    // for them.
    for (UINT nID : {0x0000u, 0x0040u, 0x0050u, 0x0110u, 0x0120u, SC_MOVE, SC_RESTORE})
    {
        SCOPED_TRACE(nID);
        EXPECT_FALSE(RunAndInspect([&] { SendSysCommand(*m_pDlg, nID); }).bOpened);
        EXPECT_TRUE(m_pDlg->isVisible());
        EXPECT_FALSE(m_pDlg->isMinimized());
    }
}

// The menu: the platform's commands, a separator, Plot with its key, Help,
// About.
TEST_F(CCalculatorWindowTest, WindowMenuHoldsPlatformCommandsThenPlotHelpAndAbout)
{
    CMenu* pMenu = m_pDlg->GetSystemMenu(FALSE);
    ASSERT_NE(pMenu, nullptr);
    ASSERT_EQ(pMenu->GetMenuItemCount(), 6);
    // In menu order; the separator has no command and reports 0.
    const UINT arrIDs[6] = {SC_MINIMIZE, SC_CLOSE, 0, IDM_PLOT, IDM_HELPSHEET, IDM_ABOUTBOX};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pMenu->GetMenuItemID(i), arrIDs[i]) << i;
    EXPECT_TRUE(pMenu->Items()[2].nFlags & MF_SEPARATOR);
    // The tab divides the label from its key. In the open menu the two are apart: the action's
    // text is "Plot" and F2 is its shortcut.
    EXPECT_EQ(pMenu->Items()[3].strText.GetString(), "Plot\tF2");
    EXPECT_EQ(pMenu->Items()[4].strText.GetString(), "Open the Help dialog...");
    EXPECT_EQ(pMenu->Items()[5].strText.GetString(), "About Orvane v3.0...");

    // The stored menu was checked above; this opens the one the user sees, built from the same six
    // items.
    m_pDlg->ShowWindowMenu(m_pDlg->mapToGlobal(QPoint(5, 5)));
    QMenu* pOpen = m_pDlg->GetOpenWindowMenu();
    ASSERT_NE(pOpen, nullptr);
    const QList<QAction*> lstActions = pOpen->actions();
    ASSERT_EQ(lstActions.size(), 6);
    EXPECT_TRUE(lstActions[2]->isSeparator());
    EXPECT_EQ(Text(lstActions[3]->text()), "Plot");
    EXPECT_EQ(lstActions[3]->shortcut(), QKeySequence(Qt::Key_F2)); // shown beside it
    EXPECT_EQ(Text(lstActions[1]->text()), "&Close");
    EXPECT_EQ(lstActions[1]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(Text(lstActions[4]->text()), "Open the Help dialog...");
    EXPECT_EQ(Text(lstActions[5]->text()), "About Orvane v3.0...");
    pOpen->close();
}

// A right click on the window's background or on any of its static texts
// opens the window menu; one on a list does not.
TEST_F(CCalculatorWindowTest, RightClickOnBackgroundOrStaticTextOpensTheMenu)
{
    struct SPlace
    {
        const char* pszName;
        // Also selects how the point is found: the control's centre, or for 0 a fixed point in
        // dialog units.
        int nID; // a control whose centre is clicked; 0 for the background
        bool bOpensMenu;
    };
    const SPlace arrPlaces[] = {
        {"background", 0, true},
        {"Last answers :", IDC_STATIC_ANSWERS, true},
        {"Variables set :", IDC_STATIC_VARIABLES, true},
        {"Functions :", IDC_STATIC_FUNCTIONS, true},
        {"product name", IDC_STATIC_PRODUCT, true},
        {"quit hint", IDC_STATIC_QUIT_HINT, true},
        {"answers list", IDC_LIST_ANSWERS, false},
        {"functions list", IDC_LIST_FUNCTIONS, false},
    };
    for (const SPlace& place : arrPlaces)
    {
        SCOPED_TRACE(place.pszName);
        // The background between the Calculate button and the result line.
        const QPoint pt = place.nID ? CentreIn(Control(place.nID), m_pDlg.get())
                                    : QPoint(m_pDlg->GetDialogUnits().ToPixelsX(150),
                                             m_pDlg->GetDialogUnits().ToPixelsY(23));
        QMenu* pMenu = RightClickAt(pt);
        // For the lists the pointer must be null: their right click must not reach the dialog's
        // menu.
        EXPECT_EQ(pMenu != nullptr, place.bOpensMenu);
        if (pMenu)
        {
            EXPECT_EQ(pMenu->actions().size(), 6);
            EXPECT_NE(MenuItem(pMenu, "About Orvane v3.0..."), nullptr);
            pMenu->close();
            // Carries out deletions put off with deleteLater at once. Without it a closed menu
            // could still be there for the check below and for the next place in the table.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Holds in both cases: either no menu was opened or the one opened is gone, so the next
        // place starts clean.
        EXPECT_EQ(m_pDlg->GetOpenWindowMenu(), nullptr);
    }
}

// The same through the window system's own mouse events: pressing the right
// button over a label (which lets the mouse through) opens the menu.
TEST_F(CCalculatorWindowTest, RightButtonPressedOverALabelOpensTheMenu)
{
    const QPoint pt = CentreIn(Control(IDC_STATIC_QUIT_HINT), m_pDlg.get());
    // The press alone must open the menu; the release is sent after the menu is closed, so that no
    // button stays down for later events.
    QTest::mousePress(m_pDlg->windowHandle(), Qt::RightButton, {}, pt);
    QMenu* pMenu = m_pDlg->GetOpenWindowMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_NE(MenuItem(pMenu, "Open the Help dialog..."), nullptr);
    pMenu->close();
    QTest::mouseRelease(m_pDlg->windowHandle(), Qt::RightButton, {}, pt);
}

TEST_F(CCalculatorWindowTest, ShiftF10OpensTheMenuAndItsAboutItemTheAboutBox)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    QMenu* pMenu = m_pDlg->GetOpenWindowMenu();
    ASSERT_NE(pMenu, nullptr);
    QAction* pAbout = MenuItem(pMenu, "About Orvane v3.0...");
    ASSERT_NE(pAbout, nullptr);
    // trigger blocks while the About box is open, so it has to run under the watch like the other
    // ways of opening it.
    const SModalSeen seen = RunAndInspect([&] { pAbout->trigger(); });
    EXPECT_TRUE(seen.bAboutBox);
    EXPECT_EQ(seen.strProgramLine, "Orvane version 3.0");
}

TEST_F(CCalculatorWindowTest, MenuMinimizeAndCloseRunThePlatformCommands)
{
    // The same background point, (150, 23) in dialog units, that the right-click test uses,
    // converted with the dialog's own units.
    QMenu* pMenu =
        RightClickAt(QPoint(m_pDlg->GetDialogUnits().ToPixelsX(150), m_pDlg->GetDialogUnits().ToPixelsY(23)));
    ASSERT_NE(pMenu, nullptr);
    EXPECT_FALSE(RunAndInspect([&] { pMenu->actions().at(0)->trigger(); }).bOpened);
    EXPECT_TRUE(m_pDlg->isMinimized());
    // Restored so that the second right click meets a window in its normal state.
    m_pDlg->showNormal();

    // Fetched anew, since the first menu belongs to the earlier click and its pointer must not be
    // used again.
    pMenu =
        RightClickAt(QPoint(m_pDlg->GetDialogUnits().ToPixelsX(150), m_pDlg->GetDialogUnits().ToPixelsY(23)));
    ASSERT_NE(pMenu, nullptr);
    EXPECT_FALSE(RunAndInspect([&] { pMenu->actions().at(1)->trigger(); }).bOpened);
    EXPECT_FALSE(m_pDlg->isVisible());
    // Closing hides the dialog and does not delete it: the fixture still owns it, so its end code
    // can be read. It is the code for Cancel.
    EXPECT_EQ(m_pDlg->GetEndCode(), IDCANCEL);
}

// Every text of the three pages: page, control (-1 for the template's own
// static texts), position and width in dialog units, alignment, text.
struct SPageText
{
    int nPage;
    // -1 is shared by many texts of a page, so it cannot be used to find one; the test looks for
    // the position.
    int nControl;
    // In dialog units, which each page converts with its own factors, so the table holds whatever
    // the font measures.
    int x, y, cx;
    Qt::Alignment alignment;
    const char* pszText;
};

// Texts are compared character by character, including the blank after a colon. No two rows of a
// page may share a position, since that is how a row finds its control. A row added or removed
// also changes the counts at the end of EveryTextOfThePagesStandsInItsPlace.
const SPageText arrPageTexts[] = {
    {0, 1047, 21, 7, 77, Qt::AlignHCenter, "Functions available"},
    {0, 1048, 99, 7, 55, Qt::AlignLeft, "Names"},
    {0, 1049, 153, 7, 105, Qt::AlignLeft, "Uses"},
    {0, 1024, 21, 31, 77, Qt::AlignRight, "Absolute value : "},
    {0, -1, 99, 31, 55, Qt::AlignLeft, "abs"},
    {0, 1050, 153, 31, 105, Qt::AlignLeft, "abs(x)"},
    {0, 1025, 21, 39, 77, Qt::AlignRight, "Arccosine : "},
    {0, -1, 99, 39, 55, Qt::AlignLeft, "Acos"},
    {0, 1051, 153, 39, 105, Qt::AlignLeft, "Acos(x)"},
    {0, 1026, 21, 47, 77, Qt::AlignRight, "Answers history : "},
    {0, -1, 99, 47, 55, Qt::AlignLeft, "Ans"},
    {0, 1052, 153, 47, 105, Qt::AlignLeft, "Ans(x)"},
    {0, 1027, 21, 55, 77, Qt::AlignRight, "Arcsine : "},
    {0, -1, 99, 55, 55, Qt::AlignLeft, "Asin"},
    {0, 1053, 153, 55, 105, Qt::AlignLeft, "Asin(x)"},
    {0, 1028, 21, 63, 77, Qt::AlignRight, "Arctangent : "},
    {0, -1, 99, 63, 55, Qt::AlignLeft, "Atan"},
    {0, 1054, 153, 63, 105, Qt::AlignLeft, "Atan(x)"},
    {0, 1029, 21, 71, 77, Qt::AlignRight, "Cosine : "},
    {0, -1, 99, 71, 55, Qt::AlignLeft, "cos"},
    {0, 1055, 153, 71, 105, Qt::AlignLeft, "cos(x)"},
    {0, 1030, 21, 79, 77, Qt::AlignRight, "Hyperbolic cosine : "},
    {0, -1, 99, 79, 55, Qt::AlignLeft, "cosh"},
    {0, 1056, 153, 79, 105, Qt::AlignLeft, "cosh(x)"},
    {0, 1031, 21, 87, 77, Qt::AlignRight, "Radians to degrees : "},
    {0, -1, 99, 87, 55, Qt::AlignLeft, "deg"},
    {0, 1057, 153, 87, 105, Qt::AlignLeft, "deg(x)"},
    {0, 1032, 21, 95, 77, Qt::AlignRight, "Exponential : "},
    {0, -1, 99, 95, 55, Qt::AlignLeft, "exp"},
    {0, 1058, 153, 95, 105, Qt::AlignLeft, "exp(x)"},
    {0, 1033, 21, 103, 77, Qt::AlignRight, "Natural logarithm : "},
    {0, -1, 99, 103, 55, Qt::AlignLeft, "ln"},
    {0, 1059, 153, 103, 105, Qt::AlignLeft, "ln(x)"},
    {0, 1034, 21, 111, 77, Qt::AlignRight, "Base-10 logarithm : "},
    {0, -1, 99, 111, 55, Qt::AlignLeft, "log"},
    {0, 1060, 153, 111, 105, Qt::AlignLeft, "log(x)"},
    {0, 1035, 21, 119, 77, Qt::AlignRight, "Base-n logarithm : "},
    {0, -1, 99, 119, 55, Qt::AlignLeft, "logn"},
    {0, 1061, 153, 119, 105, Qt::AlignLeft, "logn(x, n)"},
    {0, 1036, 21, 127, 77, Qt::AlignRight, "Arrangements : "},
    {0, -1, 99, 127, 55, Qt::AlignLeft, "nAp"},
    {0, 1062, 153, 127, 105, Qt::AlignLeft, "nAp(n, p)"},
    {0, 1037, 21, 135, 77, Qt::AlignRight, "Combinations : "},
    {0, -1, 99, 135, 55, Qt::AlignLeft, "nCp"},
    {0, 1063, 153, 135, 105, Qt::AlignLeft, "nCp(n, p)"},
    {0, 1038, 21, 143, 77, Qt::AlignRight, "Product : "},
    {0, -1, 99, 143, 55, Qt::AlignLeft, "product"},
    {0, 1064, 153, 143, 105, Qt::AlignLeft, "product(expr(x), x, low, high)"},
    {0, 1039, 21, 151, 77, Qt::AlignRight, "Degrees to radians : "},
    {0, -1, 99, 151, 55, Qt::AlignLeft, "rad"},
    {0, 1065, 153, 151, 105, Qt::AlignLeft, "rad(x)"},
    {0, 1040, 21, 159, 77, Qt::AlignRight, "Sine : "},
    {0, -1, 99, 159, 55, Qt::AlignLeft, "sin"},
    {0, 1066, 153, 159, 105, Qt::AlignLeft, "sin(x)"},
    {0, 1041, 21, 167, 77, Qt::AlignRight, "Hyperbolic sine : "},
    {0, -1, 99, 167, 55, Qt::AlignLeft, "sinh"},
    {0, 1067, 153, 167, 105, Qt::AlignLeft, "sinh(x)"},
    {0, 1042, 21, 175, 77, Qt::AlignRight, "Sqared root : "},
    {0, -1, 99, 175, 55, Qt::AlignLeft, "sqrt"},
    {0, 1068, 153, 175, 105, Qt::AlignLeft, "sqrt(x)"},
    {0, 1043, 21, 183, 77, Qt::AlignRight, "N-order root : "},
    {0, -1, 99, 183, 55, Qt::AlignLeft, "sqrtn"},
    {0, 1069, 153, 183, 105, Qt::AlignLeft, "sqrtn(x, n)"},
    {0, 1044, 21, 191, 77, Qt::AlignRight, "Sum : "},
    {0, -1, 99, 191, 55, Qt::AlignLeft, "sum"},
    {0, 1070, 153, 191, 105, Qt::AlignLeft, "sum(expr(x), x, low, high)"},
    {0, 1045, 21, 199, 77, Qt::AlignRight, "Tangent : "},
    {0, -1, 99, 199, 55, Qt::AlignLeft, "tan"},
    {0, 1071, 153, 199, 105, Qt::AlignLeft, "tan(x)"},
    {0, 1046, 21, 208, 77, Qt::AlignRight, "Hyperbolic tangent : "},
    {0, -1, 99, 208, 55, Qt::AlignLeft, "tanh"},
    {0, 1072, 153, 208, 105, Qt::AlignLeft, "tanh(x)"},
    {1, 1073, 21, 7, 77, Qt::AlignHCenter, "Operators available"},
    {1, 1074, 153, 7, 105, Qt::AlignLeft, "Uses"},
    {1, 1075, 21, 31, 77, Qt::AlignRight, "Addition : "},
    {1, -1, 99, 31, 55, Qt::AlignLeft, "+"},
    {1, -1, 153, 31, 105, Qt::AlignLeft, "expr + expr"},
    {1, 1076, 21, 39, 77, Qt::AlignRight, "Subtraction : "},
    {1, -1, 99, 39, 55, Qt::AlignLeft, "-"},
    {1, -1, 153, 39, 105, Qt::AlignLeft, "epxr - expr"},
    {1, 1077, 21, 47, 77, Qt::AlignRight, "Multiplication : "},
    {1, -1, 99, 47, 55, Qt::AlignLeft, "*"},
    {1, -1, 153, 47, 105, Qt::AlignLeft, "expr * expr"},
    {1, 1078, 21, 55, 77, Qt::AlignRight, "Division : "},
    {1, -1, 99, 55, 55, Qt::AlignLeft, "/"},
    {1, -1, 153, 55, 105, Qt::AlignLeft, "expr / expr"},
    {1, 1079, 21, 63, 77, Qt::AlignRight, "Power : "},
    {1, -1, 99, 63, 55, Qt::AlignLeft, "^"},
    {1, -1, 153, 63, 105, Qt::AlignLeft, "expr ^ expr"},
    {1, 1080, 21, 71, 77, Qt::AlignRight, "Modulus : "},
    {1, -1, 99, 71, 55, Qt::AlignLeft, "%"},
    {1, -1, 153, 71, 105, Qt::AlignLeft, "expr % expr"},
    {1, 1081, 21, 79, 77, Qt::AlignRight, "Parenthesis : "},
    {1, -1, 99, 79, 55, Qt::AlignLeft, "( )"},
    {1, -1, 153, 79, 105, Qt::AlignLeft, "( expr )"},
    {1, 1082, 21, 87, 77, Qt::AlignRight, "Unary plus : "},
    {1, -1, 99, 87, 55, Qt::AlignLeft, "+"},
    {1, -1, 153, 87, 105, Qt::AlignLeft, "+ expr"},
    {1, 1083, 21, 95, 77, Qt::AlignRight, "Unary minus : "},
    {1, -1, 99, 95, 55, Qt::AlignLeft, "-"},
    {1, -1, 153, 95, 105, Qt::AlignLeft, "- expr"},
    {1, 1084, 21, 103, 77, Qt::AlignRight, "Assignement : "},
    {1, -1, 99, 103, 55, Qt::AlignLeft, "="},
    {1, -1, 153, 103, 105, Qt::AlignLeft, "Var = expr"},
    {1, 1085, 21, 111, 77, Qt::AlignRight, "Factorial : "},
    {1, -1, 99, 111, 55, Qt::AlignLeft, "!"},
    {1, -1, 153, 111, 105, Qt::AlignLeft, "expr !"},
    {1, 1086, 21, 119, 77, Qt::AlignRight, "Degrees to radians : "},
    {1, -1, 99, 119, 55, Qt::AlignLeft, "\xB0"},
    {1, -1, 153, 119, 105, Qt::AlignLeft, "expr \xB0"},
    {2, 1088, 21, 7, 62, Qt::AlignHCenter, "Error code"},
    {2, 1089, 83, 7, 175, Qt::AlignLeft, "Description"},
    {2, 1087, 21, 31, 237, Qt::AlignLeft, "Syntax exceptions :"},
    {2, -1, 21, 39, 62, Qt::AlignRight, "1001 : "},
    {2, 1096, 83, 39, 175, Qt::AlignLeft, "Unexpected character"},
    {2, -1, 21, 47, 62, Qt::AlignRight, "1002 : "},
    {2, 1097, 83, 47, 175, Qt::AlignLeft, "Period character unexpected ('.')"},
    {2, -1, 21, 55, 62, Qt::AlignRight, "1003 : "},
    {2, 1098, 83, 55, 175, Qt::AlignLeft, "')' expected"},
    {2, -1, 21, 63, 62, Qt::AlignRight, "1004 : "},
    {2, 1099, 83, 63, 175, Qt::AlignLeft, "Mathematic expression expected"},
    {2, 1090, 21, 76, 237, Qt::AlignLeft, "Mathematic exceptions :"},
    {2, -1, 21, 84, 62, Qt::AlignRight, "2001 : "},
    {2, 1100, 83, 84, 175, Qt::AlignLeft, "Division by 0"},
    {2, -1, 21, 92, 62, Qt::AlignRight, "2002 : "},
    {2, 1101, 83, 92, 175, Qt::AlignLeft, "'n' must be positive"},
    {2, -1, 21, 100, 62, Qt::AlignRight, "2003 : "},
    {2, 1102, 83, 100, 175, Qt::AlignLeft, "'p' must be positive"},
    {2, -1, 21, 108, 62, Qt::AlignRight, "2004 : "},
    {2, 1103, 83, 108, 175, Qt::AlignLeft, "'p' must be smaller than 'n'"},
    {2, -1, 21, 116, 62, Qt::AlignRight, "2005 : "},
    {2, 1104, 83, 116, 175, Qt::AlignLeft, "A factorial is defined for positive integers"},
    {2, -1, 21, 124, 62, Qt::AlignRight, "2006 : "},
    {2, 1105, 83, 124, 175, Qt::AlignLeft, "Parameter out of range"},
    {2, -1, 21, 132, 62, Qt::AlignRight, "2007 : "},
    {2, 1106, 83, 132, 175, Qt::AlignLeft, "Parameter must be positive"},
    {2, -1, 21, 140, 62, Qt::AlignRight, "2008 : "},
    {2, 1107, 83, 140, 175, Qt::AlignLeft, "Parameter must be an integer"},
    {2, 1091, 21, 153, 237, Qt::AlignLeft, "Functions exceptions :"},
    {2, -1, 21, 161, 62, Qt::AlignRight, "3001 : "},
    {2, 1108, 83, 161, 175, Qt::AlignLeft, "Unknown function called"},
    {2, -1, 21, 169, 62, Qt::AlignRight, "3002 : "},
    {2, 1109, 83, 169, 175, Qt::AlignLeft, "Implicit multiplication not supported"},
    {2, -1, 21, 177, 62, Qt::AlignRight, "3003 : "},
    {2, 1110, 83, 177, 175, Qt::AlignLeft, "Illegal use of function name"},
    {2, 1092, 21, 190, 237, Qt::AlignLeft, "Parameters exceptions :"},
    {2, -1, 21, 198, 62, Qt::AlignRight, "4001 : "},
    {2, 1111, 83, 198, 175, Qt::AlignLeft, "Too few parameters. ',' expected"},
    {2, -1, 21, 206, 62, Qt::AlignRight, "4002 : "},
    {2, 1112, 83, 206, 175, Qt::AlignLeft, "Too many parameters. ')' expected"},
    {2, 1093, 21, 220, 237, Qt::AlignLeft, "Variables exceptions :"},
    {2, -1, 21, 228, 62, Qt::AlignRight, "5001 : "},
    {2, 1113, 83, 228, 175, Qt::AlignLeft, "Cannot assign a constant"},
    {2, -1, 21, 236, 62, Qt::AlignRight, "5002 : "},
    {2, 1114, 83, 236, 175, Qt::AlignLeft, "Cannot assign a literal"},
    {2, -1, 21, 244, 62, Qt::AlignRight, "5003 : "},
    {2, 1115, 83, 244, 175, Qt::AlignLeft, "Undefined variable"},
    {2, 1094, 21, 257, 237, Qt::AlignLeft, "Domain exceptions :"},
    {2, -1, 21, 265, 62, Qt::AlignRight, "6001 : "},
    {2, 1116, 83, 265, 175, Qt::AlignLeft, "The answer requested was not found"},
    {2, -1, 21, 273, 62, Qt::AlignRight, "6002 : "},
    {2, 1117, 83, 273, 175, Qt::AlignLeft, "Parameter must be positive"},
    {2, -1, 21, 281, 62, Qt::AlignRight, "6003 : "},
    {2, 1118, 83, 281, 175, Qt::AlignLeft, "Parameter must be an integer"},
    {2, -1, 21, 289, 62, Qt::AlignRight, "6004 : "},
    {2, 1119, 83, 289, 175, Qt::AlignLeft, "Parameters must be positive"},
    {2, -1, 21, 297, 62, Qt::AlignRight, "6005 : "},
    {2, 1120, 83, 297, 175, Qt::AlignLeft, "Parameters must be integers"},
    {2, 1095, 21, 310, 237, Qt::AlignLeft, "Parser exceptions :"},
    {2, -1, 21, 318, 62, Qt::AlignRight, "9001 : "},
    {2, 1121, 83, 318, 175, Qt::AlignLeft, "Warning : function not supported yet"},
    {2, -1, 21, 326, 62, Qt::AlignRight, "9009 : "},
    {2, 1122, 83, 326, 175, Qt::AlignLeft, "Unknown exception"},
    {2, -1, 21, 334, 62, Qt::AlignRight, "9002 : "},
    {2, 1123, 83, 334, 175, Qt::AlignLeft, "Expression too deeply nested"},
};

// The help catalog built as the Help command builds it, without a modal
// loop; each page is shown once so that it is initialised.
class CHelpSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSheet = std::make_unique<CHelpSheetDlg>("3.0");
        m_pSheet->CreateSheet();
        m_pSheet->show();
        // Runs from page 2 down to 0, so each page has been shown and thus has its texts, and the
        // sheet ends on its first tab, as it does when opened by the user.
        for (int i = m_pSheet->GetPageCount() - 1; i >= 0; --i)
            m_pSheet->SetActivePage(i);
    }

    std::unique_ptr<CHelpSheetDlg> m_pSheet;
};

TEST_F(CHelpSheetTest, EveryTextOfThePagesStandsInItsPlace)
{
    // Stops the test if the count differs, because the pages are then fetched by index and
    // arrCounts has room for three.
    ASSERT_EQ(m_pSheet->GetPageCount(), 3);
    int arrCounts[3] = {0, 0, 0};
    for (const SPageText& expected : arrPageTexts)
    {
        SCOPED_TRACE(testing::Message() << "page " << expected.nPage << " control " << expected.nControl
                                        << " \"" << expected.pszText << "\"");
        // Counts the rows of each page, to be compared below with the texts the page really holds.
        ++arrCounts[expected.nPage];
        CPropertyPage* pPage = m_pSheet->GetPage(expected.nPage);
        const CDialogUnits& du = pPage->GetDialogUnits();
        const QPoint ptAt(du.ToPixelsX(expected.x), du.ToPixelsY(expected.y));
        CStatic* pFound = nullptr;
        // Searches by position, as many texts have no ID of their own. Controls without text, such
        // as the icon and the rule, are passed over so that they cannot be taken for a text.
        for (CStatic* pStatic : pPage->findChildren<CStatic*>())
            if (pStatic->geometry().topLeft() == ptAt && !Text(pStatic).empty())
                pFound = pStatic;
        ASSERT_NE(pFound, nullptr);
        EXPECT_EQ(Text(pFound), expected.pszText);
        // The line above checks the window text, this one the text the label draws. They are kept
        // apart because a label may treat some characters, such as an ampersand, in its own way.
        EXPECT_EQ(Text(pFound->text()), expected.pszText);
        EXPECT_EQ(pFound->GetDlgCtrlID(), expected.nControl);
        EXPECT_EQ(pFound->width(), du.ToPixelsX(expected.cx));
        // The mask drops the vertical part of the alignment, which the table does not state.
        EXPECT_EQ(pFound->alignment() & Qt::AlignHorizontal_Mask, expected.alignment);
        // A lookup by ID makes sense only where the ID is unique, so texts with the shared ID are
        // skipped.
        if (expected.nControl != IDC_STATIC)
        {
            EXPECT_EQ(pPage->GetDlgItem(expected.nControl), pFound);
        }
    }
    // No page shows a text the table does not list.
    for (int nPage = 0; nPage < 3; ++nPage)
    {
        int nTexts = 0;
        // Counts the statics that have text. Together with the loop above this works both ways:
        // each row has its control, and a control without a row makes the numbers differ.
        for (CStatic* pStatic : m_pSheet->GetPage(nPage)->findChildren<CStatic*>())
            nTexts += Text(pStatic).empty() ? 0 : 1;
        EXPECT_EQ(nTexts, arrCounts[nPage]) << "page " << nPage;
    }
    // Three headings and 23 functions with a label, a name and a use each: 72.
    EXPECT_EQ(arrCounts[0], 3 + 3 * 23);
    // Two headings and 12 operators with three texts each: 38.
    EXPECT_EQ(arrCounts[1], 2 + 3 * 12);
    // Two headings, seven group titles and 28 error codes with a number and a description each:
    // 65.
    EXPECT_EQ(arrCounts[2], 2 + 7 + 2 * 28);
}

TEST_F(CHelpSheetTest, PagesHaveTheirSizeIconRuleAndTitle)
{
    struct SPage
    {
        int nTemplate;
        // In dialog units, converted with the page's own factors before the comparison.
        int cx, cy;
        UINT nIcon;
        const char* pszTitle;
    };
    const SPage arrPages[] = {
        {IDD_FUNCTIONS_PAGE, 265, 218, IDI_FUNCTIONS, "Functions"},
        {IDD_OPERATORS_PAGE, 265, 135, IDI_OPERATORS, "Operators"},
        {IDD_ERROR_CODES_PAGE, 265, 351, IDI_ERROR_CODES, "Error codes"},
    };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(arrPages[i].pszTitle);
        CPropertyPage* pPage = m_pSheet->GetPage(i);
        const CDialogUnits& du = pPage->GetDialogUnits();
        EXPECT_EQ(pPage->GetTemplate()->nID, arrPages[i].nTemplate);
        EXPECT_EQ(pPage->size(), QSize(du.ToPixelsX(arrPages[i].cx), du.ToPixelsY(arrPages[i].cy)));
        EXPECT_EQ(Text(pPage), arrPages[i].pszTitle);
        bool bIcon = false;
        bool bRule = false;
        for (CStatic* pStatic : pPage->findChildren<CStatic*>())
        {
            const QPoint pt = pStatic->geometry().topLeft();
            // The icon is recognised by its place at (0, 1). The comparison is of pointers, so it
            // relies on LoadIcon giving the same object for the same ID each time.
            if (pStatic->GetIcon() && pt == QPoint(0, du.ToPixelsY(1)))
                bIcon =
                    pStatic->GetIcon() == Resources::LoadIcon(arrPages[i].nIcon) && pStatic->width() == 32;
            // The rule has neither text nor icon, so its place and width identify it. Starting at
            // 7 and 251 wide it ends at 258, which leaves 7 units to the page's right edge at 265.
            if (pt == QPoint(du.ToPixelsX(7), du.ToPixelsY(22)) && pStatic->width() == du.ToPixelsX(251))
                bRule = true;
        }
        EXPECT_TRUE(bIcon);
        EXPECT_TRUE(bRule);
    }
}

// The nesting error is the last row of the Parser group, one row below 9009.
TEST_F(CHelpSheetTest, NestingErrorIsTheLastParserRow)
{
    CPropertyPage* pPage = m_pSheet->GetPage(2);
    const CDialogUnits& du = pPage->GetDialogUnits();
    CWnd* p9009 = pPage->GetDlgItem(1122);
    CWnd* p9002 = pPage->GetDlgItem(IDC_ERROR_CODES_DESCRIPTION_NESTING);
    ASSERT_NE(p9002, nullptr);
    EXPECT_EQ(Text(p9009), "Unknown exception");
    EXPECT_EQ(Text(p9002), "Expression too deeply nested");
    // Subtracts two converted positions in place of converting the distance of 8 units, since each
    // position is rounded to pixels by itself and the two ways could differ by one.
    EXPECT_EQ(p9002->GetSafeWidget()->y() - p9009->GetSafeWidget()->y(),
              du.ToPixelsY(334) - du.ToPixelsY(326));
    // The ID after the nesting error's 1123 must not exist, which makes that row the last one.
    EXPECT_EQ(pPage->GetDlgItem(1124), nullptr);
}

// Pages fill their texts the first time they are shown; the sheet opens on
// the Functions tab at every opening. Esc, Enter and the close box end it.
TEST(HelpSheet, InitialisesPagesOnFirstShowAndOpensOnFunctionsEveryTime)
{
    // By opening: Esc gives IDCANCEL, Enter IDOK, and the close box IDCANCEL again.
    const int arrResults[3] = {IDCANCEL, IDOK, IDCANCEL};
    for (int nOpening = 0; nOpening < 3; ++nOpening)
    {
        SCOPED_TRACE(nOpening);
        // A new sheet for each opening, as with the Help command. The previous round ended on tab
        // 2, so a remembered tab would show up in the first check.
        CHelpSheetDlg sheet("3.0");
        bool bChecked = false;
        CModalWatch watch(
            [&](QWidget*)
            {
                EXPECT_EQ(sheet.GetActiveIndex(), 0);
                EXPECT_TRUE(sheet.GetPage(0)->IsInitialised());
                EXPECT_EQ(Text(sheet.GetPage(0)->GetDlgItem(1042)), "Sqared root : ");
                EXPECT_FALSE(sheet.GetPage(1)->IsInitialised());
                // The text is empty before the page's first show. Text also gives an empty string
                // for a control that does not exist, so it is the same lookup after the click that
                // proves the control is there.
                EXPECT_EQ(Text(sheet.GetPage(1)->GetDlgItem(1084)), "");
                QTabBar* pBar = sheet.GetTabControl()->tabBar();
                // Clicks the tab itself and not SetActivePage, so that the path from the tab bar
                // to the page's initialisation is tested.
                QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->tabRect(1).center());
                EXPECT_EQ(sheet.GetActiveIndex(), 1);
                EXPECT_TRUE(sheet.GetPage(1)->IsInitialised());
                EXPECT_EQ(Text(sheet.GetPage(1)->GetDlgItem(1084)), "Assignement : ");
                EXPECT_FALSE(sheet.GetPage(2)->IsInitialised());
                QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->tabRect(2).center());
                EXPECT_EQ(Text(sheet.GetPage(2)->GetDlgItem(1120)), "Parameters must be integers");
                bChecked = true;
                // The last opening uses the close box, the other two a key. The key goes to the
                // sheet itself when no widget has the focus.
                if (nOpening == 2)
                    sheet.close();
                else
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet,
                                    nOpening == 0 ? Qt::Key_Escape : Qt::Key_Return);
            });
        const int nResult = sheet.DoModal();
        // The checks in the lambda count only if it ran to its end; this makes sure that it did.
        EXPECT_TRUE(bChecked);
        EXPECT_EQ(nResult, arrResults[nOpening]);
    }
}

// A sheet may add its pages in any order and be destroyed on any tab: the
// tabs of pages already destroyed must not be activated.
TEST(HelpSheet, SheetIsDestroyedSafelyOnAnyTabWhateverTheOrderOfItsPages)
{
    class CReversedSheet : public CPropertySheet
    {
    public:
        // The members are constructed before this body runs, so their addresses can be handed
        // over. The tabs are the reverse of the catalog's: error codes first, functions last.
        CReversedSheet()
        {
            AddPage(&m_ErrorCodesPage);
            AddPage(&m_OperatorsPage);
            AddPage(&m_FunctionsPage);
        }
        // The order of these three members is the point of the class. C++ destroys them last to
        // first and the sheet's base class after them, so the pages on tabs 0, 1 and 2 go in that
        // order while the sheet still exists.
        CFunctionsPage m_FunctionsPage;
        COperatorsPage m_OperatorsPage;
        CErrorCodesPage m_ErrorCodesPage;
    };
    for (int nTab = 0; nTab < 3; ++nTab)
    {
        SCOPED_TRACE(nTab);
        // Held by pointer so that the destruction happens at a chosen moment, with tab nTab
        // active.
        auto pSheet = std::make_unique<CReversedSheet>();
        pSheet->CreateSheet();
        pSheet->show();
        pSheet->SetActivePage(nTab);
        EXPECT_TRUE(pSheet->GetPage(nTab)->IsInitialised());
        // Tab 2 holds the page added last, which confirms that the order is really reversed.
        EXPECT_EQ(Text(pSheet->GetTabControl()->tabText(2)), "Functions");
        // This is the step under test: the pages and then the sheet are destroyed, for each tab in
        // turn as the active one.
        pSheet.reset();
    }
}

// The About box -------------------------------------------------------------

struct SAboutCase
{
    const char* pszProgram;
    const char* pszParser;
    const char* pszCaption;
    const char* pszProgramLine;
    const char* pszParserLine;
};

void PrintTo(const SAboutCase& param, std::ostream* pOut)
{
    *pOut << param.pszProgram << " / " << param.pszParser;
}

class CAboutLinesTest : public ::testing::TestWithParam<SAboutCase>
{
};

// Creates the box without a modal loop, as no input is needed, and looks each line up by its ID.
TEST_P(CAboutLinesTest, ShowsEachVersionInItsLine)
{
    const SAboutCase& param = GetParam();
    CAboutBoxDlg dlg(param.pszProgram, param.pszParser);
    dlg.Create();
    EXPECT_EQ(Text(&dlg), param.pszCaption);
    struct SLine
    {
        int nID;
        std::string strText;
    };
    CString arrCredits[3];
    // The three credit lines are loaded from the string resources 146 to 148, so the test compares
    // the box with the resource and not with a copy of the words.
    for (int i = 0; i < 3; ++i)
        arrCredits[i].LoadString(146 + i);
    const SLine arrLines[] = {
        {IDC_ABOUT_PROGRAM_VERSION, param.pszProgramLine},
        {IDC_ABOUT_PARSER_VERSION, param.pszParserLine},
        {IDC_ABOUT_CREDIT_1, arrCredits[0].GetString()},
        {IDC_ABOUT_CREDIT_2, arrCredits[1].GetString()},
        {IDC_ABOUT_CREDIT_3, arrCredits[2].GetString()},
        {IDC_ABOUT_CLOSE_HINT, "- Right-Click to close the Dialog Box -"},
    };
    for (const SLine& line : arrLines)
    {
        SCOPED_TRACE(line.nID);
        auto* pStatic = dynamic_cast<CStatic*>(dlg.GetDlgItem(line.nID));
        ASSERT_NE(pStatic, nullptr);
        // If a string resource did not load, the expected and the shown text could both be empty
        // and match; this check rules that out.
        EXPECT_FALSE(line.strText.empty());
        EXPECT_EQ(Text(pStatic), line.strText);
        // What is drawn: an ampersand stays an ampersand.
        EXPECT_EQ(Text(pStatic->text()), line.strText);
    }
    EXPECT_EQ(dynamic_cast<CStatic*>(dlg.GetDlgItem(IDC_ABOUT_CLOSE_HINT))->alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// The second row gives program and engine different versions, so that lines taking the wrong one
// are found. The third puts ampersands in both.
INSTANTIATE_TEST_SUITE_P(
    About, CAboutLinesTest,
    ::testing::Values(
        SAboutCase{"3.0", "3.0", "About Orvane v3.0...", "Orvane version 3.0", "using Parser v3.0"},
        // The caption and the first line take the program's version, the second the engine's.
        SAboutCase{"3.1", "3.0", "About Orvane v3.1...", "Orvane version 3.1", "using Parser v3.0"},
        SAboutCase{"3.0 & co", "R&D 2", "About Orvane v3.0 & co...", "Orvane version 3.0 & co",
                   "using Parser vR&D 2"}));

// Where a release of the right button, a key or the close box ends the box,
// and with what result.
struct SCloseCase
{
    const char* pszName;
    // Run by the watch inside the modal loop and expected to close the box by itself.
    std::function<void(CAboutBoxDlg&)> fnClose;
    int nResult;
};

void PrintTo(const SCloseCase& param, std::ostream* pOut)
{
    *pOut << param.pszName;
}

class CAboutCloseTest : public ::testing::TestWithParam<SCloseCase>
{
};

// Finds a static by its top left corner, given in dialog units. The match must be exact to the
// pixel, and null is returned if there is none, so callers have to check.
QWidget* PictureAt(CAboutBoxDlg& dlg, int x, int y)
{
    const QPoint pt(dlg.GetDialogUnits().ToPixelsX(x), dlg.GetDialogUnits().ToPixelsY(y));
    for (CStatic* pStatic : dlg.findChildren<CStatic*>())
        if (pStatic->geometry().topLeft() == pt)
            return pStatic;
    return nullptr;
}

void RightClickOver(CAboutBoxDlg& dlg, QWidget* pOver)
{
    // A fatal assertion leaves this function only. The box then stays open, the watch ends it with
    // -1, and the test fails on the result as well.
    ASSERT_NE(pOver, nullptr);
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, CentreIn(pOver, &dlg));
}

TEST_P(CAboutCloseTest, EndsTheModalRun)
{
    CAboutBoxDlg dlg("3.0", "3.0");
    bool bClosed = false;
    CModalWatch watch(
        [&](QWidget*)
        {
            GetParam().fnClose(dlg);
            // Read before the watch gets its turn to close a box left open, so true means that the
            // case's own action closed it.
            bClosed = !dlg.isVisible();
        });
    const int nResult = dlg.DoModal();
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(nResult, GetParam().nResult);
}

// The banner is found at (0, 0) and the program's icon at (19, 50), both in dialog units. The
// right clicks are expected to give 0 wherever they land.
INSTANTIATE_TEST_SUITE_P(
    About, CAboutCloseTest,
    ::testing::Values(
        SCloseCase{"RightClickOnProgramLine",
                   [](CAboutBoxDlg& dlg)
                   { RightClickOver(dlg, dlg.GetDlgItem(IDC_ABOUT_PROGRAM_VERSION)->GetSafeWidget()); },
                   0},
        SCloseCase{"RightClickOnCloseHint",
                   [](CAboutBoxDlg& dlg)
                   { RightClickOver(dlg, dlg.GetDlgItem(IDC_ABOUT_CLOSE_HINT)->GetSafeWidget()); },
                   0},
        SCloseCase{"RightClickOnBanner", [](CAboutBoxDlg& dlg) { RightClickOver(dlg, PictureAt(dlg, 0, 0)); },
                   0},
        SCloseCase{"RightClickOnIcon", [](CAboutBoxDlg& dlg) { RightClickOver(dlg, PictureAt(dlg, 19, 50)); },
                   0},
        SCloseCase{"RightClickOnBackground",
                   [](CAboutBoxDlg& dlg)
                   {
                       // (10, 110) in dialog units is the point taken as background, with no
                       // control looked up for it.
                       QTest::mouseClick(
                           dlg.windowHandle(), Qt::RightButton, {},
                           QPoint(dlg.GetDialogUnits().ToPixelsX(10), dlg.GetDialogUnits().ToPixelsY(110)));
                   },
                   0},
        SCloseCase{"Escape", [](CAboutBoxDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, IDCANCEL},
        SCloseCase{"Enter", [](CAboutBoxDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Return); }, IDOK},
        SCloseCase{"CloseBox", [](CAboutBoxDlg& dlg) { dlg.close(); }, IDCANCEL}),
    [](const ::testing::TestParamInfo<SCloseCase>& info) { return std::string(info.param.pszName); });

// The left button does not close the box.
TEST(AboutBox, LeftClickLeavesItOpen)
{
    CAboutBoxDlg dlg("3.0", "3.0");
    bool bStillOpen = false;
    CModalWatch watch(
        [&](QWidget*)
        {
            QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {},
                              CentreIn(dlg.GetDlgItem(IDC_ABOUT_PROGRAM_VERSION)->GetSafeWidget(), &dlg));
            // Noted before EndDialog, which closes the box in any case.
            bStillOpen = dlg.isVisible();
            // 7 is none of the codes the box ends with by itself, so getting it back from DoModal
            // shows that this call ended it and not the click.
            dlg.EndDialog(7);
        });
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_TRUE(bStillOpen);
}

TEST(AboutBox, ShowsTheBannerAtItsOwnSizeAndTheIcons)
{
    CAboutBoxDlg dlg("3.0", "3.0");
    dlg.Create();
    auto* pBanner = dynamic_cast<QLabel*>(PictureAt(dlg, 0, 0));
    ASSERT_NE(pBanner, nullptr);
    // The picture at its own size; its control as wide as the template makes it.
    EXPECT_EQ(pBanner->pixmap().deviceIndependentSize().toSize(), QSize(446, 62));
    // The width comes from the template's 297 dialog units, while the height is the picture's own
    // 62 pixels.
    EXPECT_EQ(pBanner->size(), QSize(dlg.GetDialogUnits().ToPixelsX(297), 62));
    // Makes sure that there is a strip to the right of the picture, whose last column is 445; the
    // checks at column 446 depend on it.
    ASSERT_GT(pBanner->width(), 446);
    // The images are all brought to one format, so that comparing them or their pixels compares
    // colours and not ways of storing them.
    const QImage banner = pBanner->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(banner.size(), QSize(446, 62) * pBanner->pixmap().devicePixelRatio());
    EXPECT_EQ(banner,
              Resources::LoadBitmap(IDB_ABOUT_BANNER).toImage().convertToFormat(QImage::Format_RGB32));
    // Drawn: the picture, then each row continued in its right edge's colour.
    const QImage shown = pBanner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Also a precondition for the loop: its coordinates are those of the picture only if the
    // grabbed image has one pixel per unit of the control.
    ASSERT_EQ(shown.size(), pBanner->size());
    for (int y = 0; y < 62; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(shown.pixel(100, y), banner.pixel(100, y));
        EXPECT_EQ(shown.pixel(445, y), banner.pixel(445, y));
        // Columns 446 and up lie beyond the picture and must repeat column 445 of the same row.
        // The first and the last column of the strip are checked.
        EXPECT_EQ(shown.pixel(446, y), banner.pixel(445, y));
        EXPECT_EQ(shown.pixel(shown.width() - 1, y), banner.pixel(445, y));
    }
    // White at the left, grey at the right, red and blue strokes near the right end only.
    EXPECT_EQ(QColor(banner.pixel(0, 31)), QColor(Qt::white));
    const QColor right(banner.pixel(445, 2));
    // Equal red, green and blue mean a grey; the limit below makes it a fairly dark one.
    EXPECT_EQ(right.red(), right.green());
    EXPECT_EQ(right.green(), right.blue());
    EXPECT_LT(right.red(), 160);
    // nLeftmost starts at the full width, so the first coloured pixel found replaces it, whichever
    // it is.
    int nRed = 0, nBlue = 0, nLeftmost = banner.width();
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x)
        {
            const QColor c(banner.pixel(x, y));
            // A pixel counts as red when that channel is above 200 and the others are below 60.
            // The gap leaves out greys and blended edges.
            const bool bRed = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            const bool bBlue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            nRed += bRed;
            nBlue += bBlue;
            if (bRed || bBlue)
                nLeftmost = std::min(nLeftmost, x);
        }
    EXPECT_GT(nRed, 100);
    EXPECT_GT(nBlue, 100);
    // In whole numbers 446 * 3 / 4 is 334, so the coloured pixels must lie in the last quarter of
    // the width.
    EXPECT_GT(nLeftmost, 446 * 3 / 4);

    struct SIcon
    {
        // Dialog units, as PictureAt takes them, whereas the size checked below is in pixels.
        int x, y;
        UINT nIcon;
    };
    for (const SIcon& icon :
         {SIcon{216, 40, IDI_ABOUT_CALCULATOR}, SIcon{237, 40, IDI_ABOUT_PI}, SIcon{258, 40, IDI_ABOUT_CURVE},
          SIcon{278, 40, IDI_ABOUT_SIGMA}, SIcon{19, 50, IDI_MAIN}})
    {
        SCOPED_TRACE(icon.nIcon);
        auto* pStatic = dynamic_cast<CStatic*>(PictureAt(dlg, icon.x, icon.y));
        ASSERT_NE(pStatic, nullptr);
        // Compares pointers, as the check of the page icons does.
        EXPECT_EQ(pStatic->GetIcon(), Resources::LoadIcon(icon.nIcon));
        EXPECT_EQ(pStatic->size(), QSize(32, 32));
        EXPECT_FALSE(pStatic->pixmap().isNull());
    }
}

// The pictures are resource files: 32 by 32 (and 16 by 16 for the
// catalog's caption) in 16 colours; the banner 446 by 62.
TEST(HelpAboutPictures, HaveTheirSizesAndColours)
{
    struct SFile
    {
        const char* pszPath;
        int nSize;
    };
    for (const SFile& file :
         {SFile{":/icons/108_32.png", 32}, SFile{":/icons/109_32.png", 32}, SFile{":/icons/110_32.png", 32},
          SFile{":/icons/111_32.png", 32}, SFile{":/icons/111_16.png", 16}, SFile{":/icons/112_32.png", 32},
          SFile{":/icons/114_32.png", 32}, SFile{":/icons/115_32.png", 32}, SFile{":/icons/116_32.png", 32}})
    {
        SCOPED_TRACE(file.pszPath);
        const QImage image(file.pszPath);
        // An image whose resource is not found is null; stopping here avoids three further
        // failures that say less.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(file.nSize, file.nSize));
        // Needed for the next check too: colorCount is 0 for an image without a palette, which
        // would pass as at most 16.
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_LE(image.colorCount(), 16);
    }
    EXPECT_EQ(QImage(":/bitmaps/105.png").size(), QSize(446, 62));
}

} // namespace

// The calculator window as it opens, its keys, its painting while minimized
// and what assistive technology sees of it.
#include "CalculatorFixture.h"

#include <QAccessible>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace
{
// Nothing is typed or clicked here: the expectations describe the dialog as the fixture hands it
// over, before a first calculation. A change to a default text, an initial list or a default
// visibility has to be made in these tables too.
TEST_F(CalculatorWindow, OpensWithCaptionTextsAndInitialPanels)
{
    EXPECT_EQ(m_pDlg->windowTitle(), "Orvane 3.0");
    EXPECT_EQ(Text(Expression()), "");
    EXPECT_EQ(Text(Result()), "");
    EXPECT_TRUE(Expression()->hasFocus());

    // The ampersand in "&About" and "&Help" marks the mnemonic and belongs to the text compared.
    // Three buttons share the text "Erase"; what tells them apart is the accessible name, tested
    // further down.
    const struct
    {
        int nID;
        const char* pszText;
    } texts[] = {
        {IDC_BUTTON_CALCULATE, "Calculate"},
        {IDC_BUTTON_ABOUT, "&About"},
        {IDC_BUTTON_HELP, "&Help"},
        {IDC_BUTTON_ERASE_ANSWERS, "Erase"},
        {IDC_BUTTON_ERASE_VARIABLES, "Erase"},
        {IDC_BUTTON_ERASE_FUNCTIONS, "Erase"},
        {IDC_STATIC_ANSWERS, "Last answers :"},
        {IDC_STATIC_VARIABLES, "Variables set :"},
        {IDC_STATIC_FUNCTIONS, "Functions :"},
        {IDC_STATIC_PRODUCT, "Orvane"},
        {IDC_STATIC_QUIT_HINT, "Push [Esc] or click the [x] button to quit..."},
    };
    // The control's ID is streamed into the message, since a failure inside the loop would
    // otherwise not tell which row it came from.
    for (const auto& t : texts)
        EXPECT_EQ(Text(Item(t.nID)), t.pszText) << t.nID;
    EXPECT_FALSE(Item(IDC_STATIC_PRODUCT)->IsWindowEnabled());

    // No answers yet, but two variables are there from the start. Names and values sit in two
    // parallel lists, so row 0 of both is e and row 1 of both is pi.
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList());
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWER_EXPRESSIONS)), QStringList());
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), QStringList({"e", "pi"}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLE_VALUES)), QStringList({"2.71828183", "3.14159265"}));
    const QStringList lstFunctions = Lines(List(IDC_LIST_FUNCTIONS));
    // The order ignores case: "Acos" stands between "abs" and "Ans", and "nAp" before "nCp". A
    // byte-wise sort would put the capitalised names first and fail here.
    EXPECT_EQ(lstFunctions, QStringList({"abs", "Acos", "Ans",  "Asin",  "Atan", "cos", "cosh",    "deg",
                                         "exp", "ln",   "log",  "logn",  "nAp",  "nCp", "product", "rad",
                                         "sin", "sinh", "sqrt", "sqrtn", "sum",  "tan", "tanh"}));

    // Visible: the first list of each pair; hidden: the alternates and the
    // functions panel's Erase button. Both toggles start unchecked and show
    // the switch icon.
    const struct
    {
        int nID;
        bool bVisible;
    } visibility[] = {
        {IDC_LIST_ANSWERS, true},       {IDC_LIST_ANSWER_EXPRESSIONS, false},
        {IDC_LIST_VARIABLES, true},     {IDC_LIST_VARIABLE_VALUES, false},
        {IDC_LIST_FUNCTIONS, true},     {IDC_BUTTON_ERASE_FUNCTIONS, false},
        {IDC_CHECK_ANSWERS_VIEW, true}, {IDC_CHECK_VARIABLES_VIEW, true},
    };
    // IsWindowVisible returns a BOOL, an integer; comparing it with FALSE makes it a bool, so that
    // any non-zero value matches true.
    for (const auto& v : visibility)
        EXPECT_EQ(Item(v.nID)->IsWindowVisible() != FALSE, v.bVisible) << v.nID;
    for (int nID : {IDC_CHECK_ANSWERS_VIEW, IDC_CHECK_VARIABLES_VIEW})
    {
        EXPECT_EQ(Button(nID)->GetCheck(), BST_UNCHECKED);
        // Stops the test on a missing icon: two null pointers would compare equal on the next
        // line.
        ASSERT_NE(Button(nID)->GetIcon(), nullptr);
        // This compares pointers, not pictures, so loading the same icon ID again has to give the
        // same icon object.
        EXPECT_EQ(Button(nID)->GetIcon(), AfxGetApp()->LoadIcon(IDI_SWITCH));
        EXPECT_TRUE(Button(nID)->text().isEmpty()); // the icon replaces the text "X"
    }
}

TEST_F(CalculatorWindow, HasAFixedSizeFrameWithMinimizeAndCloseButNoMaximize)
{
    const Qt::WindowFlags flags = m_pDlg->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what makes a Qt window fixed in size, whatever the
    // window manager offers.
    EXPECT_EQ(m_pDlg->minimumSize(), m_pDlg->maximumSize());
    EXPECT_EQ(m_pDlg->windowType(), Qt::Window); // a taskbar entry of its own
    EXPECT_FALSE(m_pDlg->windowIcon().isNull());
    // TRUE asks for the large icon and FALSE for the small one; both are the main icon.
    EXPECT_EQ(m_pDlg->GetIcon(TRUE), AfxGetApp()->LoadIcon(IDI_MAIN));
    EXPECT_EQ(m_pDlg->GetIcon(FALSE), AfxGetApp()->LoadIcon(IDI_MAIN));
}

TEST_F(CalculatorWindow, LaysOutInDialogUnitsOfTheDejaVuFont)
{
    EXPECT_EQ(m_pDlg->font().family(), "DejaVu Sans");
    EXPECT_EQ(m_pDlg->font().pointSize(), 8);
    // The expected pixels are computed from the dialog's own font, so the test holds whatever
    // pixel size 8 points come to on the display. The dialog measures 302 by 175 units.
    const CDialogUnits units(m_pDlg->font());
    EXPECT_EQ(m_pDlg->width(), units.ToPixelsX(302));
    EXPECT_EQ(m_pDlg->height(), units.ToPixelsY(175));
    const QRect rcExpression = Expression()->geometry();
    // Position and size are converted separately: the width is 207 units converted, not the
    // difference between the converted edges 214 and 7, which rounding could make a pixel
    // different.
    EXPECT_EQ(rcExpression,
              QRect(units.ToPixelsX(7), units.ToPixelsY(7), units.ToPixelsX(207), units.ToPixelsY(14)));
    // The two lists of a pair share their rectangle.
    EXPECT_EQ(List(IDC_LIST_ANSWERS)->geometry(), List(IDC_LIST_ANSWER_EXPRESSIONS)->geometry());
    EXPECT_EQ(List(IDC_LIST_VARIABLES)->geometry(), List(IDC_LIST_VARIABLE_VALUES)->geometry());
}

TEST_F(CalculatorWindow, TabFollowsTheTemplateOrderSkippingHiddenControls)
{
    // The window opens with the focus in the expression line, so the first Tab reaches the result
    // line and the twelfth wraps round to the start. The two alternate lists and the functions
    // panel's Erase button are hidden and therefore absent.
    const int order[] = {
        IDC_EDIT_RESULT,          IDC_BUTTON_CALCULATE,       IDC_BUTTON_ABOUT,         IDC_BUTTON_HELP,
        IDC_LIST_ANSWERS,         IDC_CHECK_ANSWERS_VIEW,     IDC_BUTTON_ERASE_ANSWERS, IDC_LIST_VARIABLES,
        IDC_CHECK_VARIABLES_VIEW, IDC_BUTTON_ERASE_VARIABLES, IDC_LIST_FUNCTIONS,       IDC_EDIT_EXPRESSION};
    // The focus carries over from one step to the next, so a single missing or extra stop makes
    // the later rows fail as well.
    for (int nID : order)
    {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Item(nID)->GetSafeWidget()) << nID;
    }
}

// Enter runs Calculate from the line, the lists and the toggles; a focused
// push button takes Enter itself.
struct SEnterCase
{
    // The control that has the focus when Enter is pressed.
    int nFocus;
    bool bCalculates;
};
class EnterKey : public CalculatorWindow, public ::testing::WithParamInterface<SEnterCase>
{
};

TEST_P(EnterKey, CalculatesUnlessAnotherPushButtonHasTheFocus)
{
    // Leaves "2." and one answer behind, so that the case without a calculation has an old result
    // to keep.
    Calculate("1+1");
    ASSERT_EQ(List(IDC_LIST_ANSWERS)->GetCount(), 1);
    // The new expression is set directly and the focus moved afterwards, so Enter has to evaluate
    // the line's text even when the line is not focused.
    Expression()->SetWindowText("7*6");
    Item(GetParam().nFocus)->SetFocus();
    Key(Qt::Key_Return);
    if (GetParam().bCalculates)
    {
        EXPECT_EQ(Text(Result()), "42.");
        EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList({"42.", "2."}));
    }
    else
    {
        EXPECT_EQ(Text(Result()), "2.");
        // The focused button may change the list when it takes Enter, so the count is only
        // required not to be 2, which a second calculation would have made it.
        EXPECT_NE(List(IDC_LIST_ANSWERS)->GetCount(), 2);
    }
    EXPECT_TRUE(m_pDlg->isVisible());
}

// Calculate is a push button too, but taking Enter itself leads to the same calculation, hence
// true. The answers' Erase button is the case where Enter must not calculate.
INSTANTIATE_TEST_SUITE_P(
    Focus, EnterKey,
    ::testing::Values(SEnterCase{IDC_EDIT_EXPRESSION, true}, SEnterCase{IDC_EDIT_RESULT, true},
                      SEnterCase{IDC_LIST_ANSWERS, true}, SEnterCase{IDC_LIST_FUNCTIONS, true},
                      SEnterCase{IDC_CHECK_ANSWERS_VIEW, true}, SEnterCase{IDC_BUTTON_CALCULATE, true},
                      SEnterCase{IDC_BUTTON_ERASE_ANSWERS, false}));

TEST_F(CalculatorWindow, EnterTwiceEvaluatesTwice)
{
    Calculate("2+3");
    Key(Qt::Key_Return);
    // An equal answer is added again, not merged with the one before.
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList({"5.", "5."}));
}

// The parameter is the ID of the control that has the focus when Esc is pressed.
class EscapeKey : public CalculatorWindow, public ::testing::WithParamInterface<int>
{
};

TEST_P(EscapeKey, EndsTheWindowAtOnceWithCancel)
{
    Expression()->SetWindowText("2+3");
    Item(GetParam())->SetFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->GetEndCode(), IDCANCEL);
    // The pending "2+3" was not evaluated on the way out.
    EXPECT_EQ(List(IDC_LIST_ANSWERS)->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Focus, EscapeKey,
                         ::testing::Values(IDC_EDIT_EXPRESSION, IDC_EDIT_RESULT, IDC_LIST_VARIABLES,
                                           IDC_BUTTON_CALCULATE, IDC_CHECK_VARIABLES_VIEW));

// Closing by the frame has to end with the same code as Esc, so a caller need not tell the two
// apart.
TEST_F(CalculatorWindow, CloseBoxEndsTheWindowWithCancel)
{
    m_pDlg->close();
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->GetEndCode(), IDCANCEL);
}

TEST_F(CalculatorWindow, WindowMenuStartsWithMinimizeAndClose)
{
    // FALSE asks for the window's current menu; TRUE would reset it to the default one.
    CMenu* pMenu = m_pDlg->GetSystemMenu(FALSE);
    ASSERT_NE(pMenu, nullptr);
    // A lower bound, as more items may follow the two tested. Their order matters: the actions are
    // triggered by position below.
    ASSERT_GE(pMenu->GetMenuItemCount(), 2);
    EXPECT_EQ(pMenu->GetMenuItemID(0), SC_MINIMIZE);
    EXPECT_EQ(pMenu->GetMenuItemID(1), SC_CLOSE);
    // The call returns while the menu is still open, which is what lets the test fetch it and
    // trigger its actions.
    m_pDlg->ShowWindowMenu(m_pDlg->mapToGlobal(QPoint(5, 5)));
    QMenu* pOpen = m_pDlg->GetOpenWindowMenu();
    ASSERT_NE(pOpen, nullptr);
    ASSERT_GE(pOpen->actions().size(), 2);
    pOpen->actions().at(0)->trigger();
    EXPECT_TRUE(m_pDlg->isMinimized());
    // Restores the window, so that the second opening starts from the normal state and Close is
    // tested on its own.
    m_pDlg->showNormal();
    m_pDlg->ShowWindowMenu(m_pDlg->mapToGlobal(QPoint(5, 5)));
    ASSERT_NE(m_pDlg->GetOpenWindowMenu(), nullptr);
    // The menu is fetched anew, because pOpen belongs to the first opening.
    m_pDlg->GetOpenWindowMenu()->actions().at(1)->trigger();
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->GetEndCode(), IDCANCEL);
}

TEST(CalculatorModal, DoModalReturnsCancelWhenEscIsPressed)
{
    CCalculatorDlg dlg;
    bool bPressed = false;
    // DoModal does not return until the dialog ends, so the key press is queued beforehand; the
    // timer fires once the modal event loop runs. The captured locals outlive it because DoModal
    // is called in the same scope.
    QTimer::singleShot(0,
                       [&]
                       {
                           ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
                           bPressed = dlg.isVisible() &&
                                      dlg.GetDlgItem(IDC_EDIT_EXPRESSION)->GetSafeWidget()->hasFocus();
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                       });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Shows that the dialog was visible with the focus in the expression line before Esc, which
    // the return code alone would not prove.
    EXPECT_TRUE(bPressed);
}

TEST_F(CalculatorWindow, MinimizedPaintDrawsTheIconCentred)
{
    EXPECT_EQ(CCalculatorDlgProbe(*m_pDlg).QueryDragIcon(), AfxGetApp()->LoadIcon(IDI_MAIN));
    // A 36 x 36 client area with 32 x 32 icons puts the icon at 2, 2.
    m_pDlg->setFixedSize(36, 36);
    // The fixed size is set first: minimum and maximum are equal, so a plain resize could not
    // bring the window to 36 by 36.
    m_pDlg->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(m_pDlg->IsIconic());
    QImage image(36, 36, QImage::Format_ARGB32);
    // Starts transparent, so a pixel the window leaves unpainted differs from the opaque
    // background expected below.
    image.fill(Qt::transparent);
    // Without the DrawChildren flag the controls are left out and only the window's own painting
    // is compared.
    m_pDlg->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);

    QImage expected(36, 36, QImage::Format_ARGB32);
    expected.fill(m_pDlg->palette().color(QPalette::Window));
    {
        // The braces end the painter before the image is compared; a painter must not be active on
        // it any longer.
        QPainter painter(&expected);
        AfxGetApp()->LoadIcon(IDI_MAIN)->paint(&painter, QRect(2, 2, 32, 32));
    }
    EXPECT_EQ(image, expected);
}

// What assistive technology sees.
TEST_F(CalculatorWindow, EveryControlHasItsAccessibleName)
{
    // Names are compared without the mnemonic's ampersand, "About" for "&About". Controls that
    // look alike get distinct names: the three Erase buttons, the two switches, and the alternate
    // list of each pair with its content in brackets.
    const struct
    {
        int nID;
        const char* pszName;
    } names[] = {
        {IDC_EDIT_EXPRESSION, "Expression"},
        {IDC_EDIT_RESULT, "Result"},
        {IDC_LIST_ANSWERS, "Last answers"},
        {IDC_LIST_ANSWER_EXPRESSIONS, "Last answers (expressions)"},
        {IDC_LIST_VARIABLES, "Variables set"},
        {IDC_LIST_VARIABLE_VALUES, "Variables set (values)"},
        {IDC_LIST_FUNCTIONS, "Functions"},
        {IDC_BUTTON_CALCULATE, "Calculate"},
        {IDC_BUTTON_ABOUT, "About"},
        {IDC_BUTTON_HELP, "Help"},
        {IDC_BUTTON_ERASE_ANSWERS, "Erase answers"},
        {IDC_BUTTON_ERASE_VARIABLES, "Erase variables"},
        {IDC_BUTTON_ERASE_FUNCTIONS, "Erase functions"},
        {IDC_CHECK_ANSWERS_VIEW, "Switch answers view"},
        {IDC_CHECK_VARIABLES_VIEW, "Switch variables view"},
        {IDC_STATIC_ANSWERS, "Last answers :"},
        {IDC_STATIC_VARIABLES, "Variables set :"},
        {IDC_STATIC_FUNCTIONS, "Functions :"},
        {IDC_STATIC_PRODUCT, "Orvane"},
        {IDC_STATIC_QUIT_HINT, "Push [Esc] or click the [x] button to quit..."},
    };
    for (const auto& n : names)
    {
        QAccessibleInterface* pAccessible =
            QAccessible::queryAccessibleInterface(Item(n.nID)->GetSafeWidget());
        ASSERT_NE(pAccessible, nullptr) << n.nID;
        EXPECT_EQ(pAccessible->text(QAccessible::Name), n.pszName) << n.nID;
    }
    // Hidden controls are hidden to assistive technology too, until shown.
    for (int nID : {IDC_LIST_ANSWER_EXPRESSIONS, IDC_LIST_VARIABLE_VALUES, IDC_BUTTON_ERASE_FUNCTIONS})
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(Item(nID)->GetSafeWidget())->state().invisible)
            << nID;
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(List(IDC_LIST_ANSWERS))->state().invisible);
    // The toggle swaps the two lists of the pair, and the accessible state has to follow: one
    // becomes invisible as the other appears.
    Click(Button(IDC_CHECK_ANSWERS_VIEW));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(List(IDC_LIST_ANSWERS))->state().invisible);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(List(IDC_LIST_ANSWER_EXPRESSIONS))->state().invisible);
}

TEST_F(CalculatorWindow, ListRowsAreReadableByAssistiveTechnology)
{
    Calculate("1/3");
    QAccessibleInterface* pList = QAccessible::queryAccessibleInterface(List(IDC_LIST_ANSWERS));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->role(), QAccessible::List);
    // Stops here on a wrong count, since the next lines use child 0. The single row stands for the
    // one answer calculated.
    ASSERT_EQ(pList->childCount(), 1);
    EXPECT_EQ(pList->child(0)->text(QAccessible::Name), "0.33333333");
    EXPECT_EQ(pList->child(0)->role(), QAccessible::ListItem);
}

TEST_F(CalculatorWindow, ResultIsAnnouncedAfterEachCalculate)
{
    QAccessibleInterface* pResult = QAccessible::queryAccessibleInterface(Result());
    ASSERT_NE(pResult, nullptr);
    ASSERT_NE(pResult->textInterface(), nullptr);
    std::vector<QString> vecAnnounced;
    // The observer sees accessibility events of other controls too, so it keeps only text updates
    // of the result line. The type is tested before the cast, which is valid for that event type
    // alone.
    CWnd::SetAccessibleObserver(
        [&](QAccessibleEvent* pEvent)
        {
            if (pEvent->type() == QAccessible::TextUpdated && pEvent->accessibleInterface() == pResult)
                vecAnnounced.push_back(static_cast<QAccessibleTextUpdateEvent*>(pEvent)->textInserted());
        });
    // The same error comes twice on purpose: the text does not change the second time, yet it has
    // to be announced again.
    const char* const expressions[] = {"2+3", "1/0", "1/0"};
    const char* const results[] = {"5.", "Mathematic error 2001 : Division by 0",
                                   "Mathematic error 2001 : Division by 0"};
    for (int i = 0; i < 3; ++i)
    {
        Calculate(expressions[i]);
        QAccessibleTextInterface* pText = pResult->textInterface();
        EXPECT_EQ(pText->text(0, pText->characterCount()), results[i]);
    }
    // The observer holds references to this test's locals, so it has to be removed before they go
    // out of scope.
    CWnd::SetAccessibleObserver(nullptr);
    // Exactly one announcement per calculation, carrying the whole text; an extra one, for
    // instance for a cleared line in between, would fail.
    EXPECT_EQ(vecAnnounced, (std::vector<QString>{results[0], results[1], results[2]}));
}
} // namespace

// How the window and the About box look: what can be read back from the
// widgets' palettes and from their pictures.
#include "AboutBoxDlg.h"
#include "CalculatorFixture.h"

#include <QImage>
#include <QLabel>

namespace
{
QImage Picture(QWidget* pWidget)
{
    return pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(CalculatorWindow, ExpressionLineWithoutFocusDrawsNoCaretNorItsSelection)
{
    Calculate("123+456");
    List(IDC_LIST_FUNCTIONS)->setFocus();
    ASSERT_FALSE(Expression()->hasFocus());
    // The selection is kept, but not drawn; nor is the caret, wherever it is.
    ASSERT_EQ(Selection(), std::make_pair(0, 7));
    const QImage selected = Picture(Expression());
    Expression()->SetSel(0, 0);
    const QImage caretAtStart = Picture(Expression());
    Expression()->SetSel(3, 3);
    const QImage caretInside = Picture(Expression());
    EXPECT_EQ(caretAtStart, caretInside);
    EXPECT_EQ(selected, caretInside);
    Expression()->SetSel(0, -1);
    EXPECT_EQ(Picture(Expression()), caretInside);
    // With the focus the caret shows again.
    Expression()->setFocus();
    Expression()->SetSel(3, 3);
    EXPECT_NE(Picture(Expression()), caretInside);
}

// Away from the frame and the text: the colour the line is filled with.
QColor Background(QWidget* pEdit)
{
    return Picture(pEdit).pixelColor(pEdit->width() - 8, pEdit->height() / 2);
}

TEST_F(CalculatorWindow, ResultLineHasTheDialogsBackgroundAndTheExpressionLineStaysWhite)
{
    Calculate("2+3");
    const QColor dialog = m_pDlg->palette().color(QPalette::Window);
    for (bool bFocused : {false, true})
    {
        SCOPED_TRACE(bFocused);
        if (bFocused)
            Result()->setFocus();
        EXPECT_EQ(Result()->palette().color(QPalette::Base).rgb(), dialog.rgb());
        EXPECT_EQ(Background(Result()).rgb(), dialog.rgb());
    }
    EXPECT_EQ(Background(Expression()).rgb(), Expression()->palette().color(QPalette::Base).rgb());
    EXPECT_NE(Background(Expression()).rgb(), dialog.rgb());
}

TEST_F(CalculatorWindow, ViewTogglesShowTheirFrameCheckedOrNot)
{
    for (int nToggle : {IDC_CHECK_ANSWERS_VIEW, IDC_CHECK_VARIABLES_VIEW})
        for (bool bChecked : {false, true})
        {
            SCOPED_TRACE(std::to_string(nToggle) + (bChecked ? " checked" : " unchecked"));
            CButton* pToggle = Button(nToggle);
            pToggle->SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
            const QImage image = Picture(pToggle);
            const QPalette& pal = pToggle->palette();
            const int nMiddleX = image.width() / 2, nMiddleY = image.height() / 2;
            const QRgb dark = pal.color(QPalette::Dark).rgb(), light = pal.color(QPalette::Light).rgb();
            EXPECT_EQ(image.pixel(0, nMiddleY), dark);
            EXPECT_EQ(image.pixel(nMiddleX, 0), dark);
            EXPECT_EQ(image.pixel(image.width() - 1, nMiddleY), light);
            EXPECT_EQ(image.pixel(nMiddleX, image.height() - 1), light);
            EXPECT_NE(dark, m_pDlg->palette().color(QPalette::Window).rgb());
        }
}
} // namespace

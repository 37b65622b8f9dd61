// A calculator window opened for one test, with helpers that act as the user
// does: key presses into the focused control, mouse clicks on controls.
#ifndef ORVANE_TESTS_CALCULATORFIXTURE_H
#define ORVANE_TESTS_CALCULATORFIXTURE_H

#include "CalculatorDlg.h"
#include "WinApp.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& str, std::ostream* pOut)
{
    *pOut << '"' << str.toStdString() << '"';
}

// Reaches what the window keeps to itself. The one definition for all the
// window's tests: extend it here.
class CCalculatorDlgProbe
{
public:
    explicit CCalculatorDlgProbe(CCalculatorDlg& dlg) : m_dlg(dlg) {}
    HCURSOR QueryDragIcon() { return m_dlg.OnQueryDragIcon(); }
    COrvaneParser& Parser() { return m_dlg.m_Parser; }
    CPlotDlg& Plot() { return m_dlg.m_dlgPlot; }

private:
    CCalculatorDlg& m_dlg;
};

// What a user does to the expression line in a step of a table-driven test.
enum class ELineAction
{
    Type,
    Backspace,
    Paste,
    Up,
    Down,
    Enter,
    DoubleClickAnswer, // the first line of the answers panel
    EraseAnswers,
    EraseVariables
};

class CalculatorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDlg = std::make_unique<CCalculatorDlg>();
        m_pDlg->Create();
        AfxGetApp()->m_pMainWnd = m_pDlg.get(); // as the program has it
        m_pDlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    }

    void TearDown() override
    {
        AfxGetApp()->m_pMainWnd = nullptr;
        m_pDlg.reset();
    }

    template <class TControl = CWnd> TControl* Item(int nID) const
    {
        return static_cast<TControl*>(m_pDlg->GetDlgItem(nID));
    }
    CEdit* Expression() const { return Item<CEdit>(IDC_EDIT_EXPRESSION); }
    CEdit* Result() const { return Item<CEdit>(IDC_EDIT_RESULT); }
    CListBox* List(int nID) const { return Item<CListBox>(nID); }
    CButton* Button(int nID) const { return Item<CButton>(nID); }

    // Types text into the focused control, one key event per character
    // (a character beyond UTF-16's first plane is one event too).
    static void Type(const QString& strText)
    {
        for (int i = 0; i < strText.size(); ++i)
        {
            QString strKey(strText.at(i));
            if (strText.at(i).isHighSurrogate() && i + 1 < strText.size())
                strKey.append(strText.at(++i));
            QWidget* pFocus = QApplication::focusWidget();
            const Qt::Key key = strKey.size() == 1 && strKey.at(0).unicode() < 0x80
                                    ? static_cast<Qt::Key>(strKey.at(0).toUpper().unicode())
                                    : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, pFocus, key, strKey, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, pFocus, key, strKey, Qt::NoModifier);
        }
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Types the expression into the line (replacing a selection, as typing
    // does) and presses Enter.
    void Calculate(const QString& strExpression)
    {
        Expression()->setFocus();
        Type(strExpression);
        Key(Qt::Key_Return);
    }

    // One step of a user on the focused expression line; strTyped is what
    // Type types or Paste pastes.
    void Act(ELineAction action, const QString& strTyped)
    {
        switch (action)
        {
        case ELineAction::Type:
            Type(strTyped);
            break;
        case ELineAction::Backspace:
            Key(Qt::Key_Backspace);
            break;
        case ELineAction::Paste:
            QApplication::clipboard()->setText(strTyped);
            Key(Qt::Key_V, Qt::ControlModifier);
            break;
        case ELineAction::Up:
            Key(Qt::Key_Up);
            break;
        case ELineAction::Down:
            Key(Qt::Key_Down);
            break;
        case ELineAction::Enter:
            Key(Qt::Key_Return);
            break;
        case ELineAction::DoubleClickAnswer:
            DoubleClickRow(List(IDC_LIST_ANSWERS), 0);
            break;
        case ELineAction::EraseAnswers:
            Click(Button(IDC_BUTTON_ERASE_ANSWERS));
            break;
        case ELineAction::EraseVariables:
            Click(Button(IDC_BUTTON_ERASE_VARIABLES));
            break;
        }
    }

    static QString Text(const CWnd* pWnd)
    {
        CString str;
        pWnd->GetWindowText(str);
        return str.ToUnicode();
    }
    static QStringList Lines(const CListBox* pList)
    {
        QStringList lst;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CString str;
            pList->GetText(i, str);
            lst.append(str.ToUnicode());
        }
        return lst;
    }
    static QPoint RowCentre(CListBox* pList, int nRow)
    {
        const int nHeight = pList->GetItemHeight();
        return QPoint(pList->viewport()->width() / 2, (nRow - pList->GetTopIndex()) * nHeight + nHeight / 2);
    }
    static void ClickRow(CListBox* pList, int nRow)
    {
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(pList, nRow));
    }
    static void DoubleClickRow(CListBox* pList, int nRow)
    {
        QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(pList, nRow));
    }
    static void Click(CWnd* pWnd) { QTest::mouseClick(pWnd->GetSafeWidget(), Qt::LeftButton); }
    // The pointer over a widget: resting at a point, a wheel's turn there
    // (120 a notch, positive away from the user), a drag with the left
    // button. Moves are sent as events: the offscreen platform's pointer
    // does not reach a widget that tracks the mouse.
    static void Hover(QWidget* pWidget, const QPoint& pt)
    {
        QMouseEvent move(QEvent::MouseMove, pt, pWidget->mapToGlobal(pt), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pWidget, &move);
    }
    static void Wheel(QWidget* pWidget, const QPoint& pt, int nDelta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(pt, pWidget->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pWidget, &event);
    }
    static void Drag(QWidget* pWidget, const QPoint& ptFrom, const QPoint& ptTo)
    {
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, ptFrom);
        QMouseEvent move(QEvent::MouseMove, ptTo, pWidget->mapToGlobal(ptTo), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pWidget, &move);
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, ptTo);
    }
    // Selection of the expression line in the engine's positions.
    std::pair<int, int> Selection() const
    {
        int nStart = 0, nEnd = 0;
        Expression()->GetSel(nStart, nEnd);
        return {nStart, nEnd};
    }

    std::unique_ptr<CCalculatorDlg> m_pDlg;
};

#endif // ORVANE_TESTS_CALCULATORFIXTURE_H

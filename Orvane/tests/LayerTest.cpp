// Operations of the dialog layer's controls that the calculator window does
// not reach on its own: stored list lines, selections given out of order.
#include "CalculatorFixture.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

namespace
{
SControlTemplate ListTemplate(bool bSorted)
{
    SControlTemplate tmpl;
    tmpl.nID = 1;
    tmpl.kind = ControlKind::ListBox;
    tmpl.cx = 90;
    tmpl.cy = 83;
    tmpl.lstStyles = {"notify", "vscroll", "border", "tabstop"};
    if (bSorted)
        tmpl.lstStyles.append("sort");
    return tmpl;
}

QStringList Stored(const CListBox& list)
{
    QStringList lst;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CString str;
        list.GetText(i, str);
        lst.append(str.ToUnicode());
    }
    return lst;
}

TEST(ListBoxLines, SortedListInsertsEachLineAtItsPlaceWithoutRegardToCase)
{
    QWidget host;
    CListBox list(&host, ListTemplate(true));
    EXPECT_EQ(list.AddString("tan"), 0);
    EXPECT_EQ(list.AddString("Acos"), 0);
    EXPECT_EQ(list.AddString("abs"), 0);
    EXPECT_EQ(list.AddString("Ans"), 2);
    EXPECT_EQ(Stored(list), QStringList({"abs", "Acos", "Ans", "tan"}));
    EXPECT_EQ(list.DeleteString(1), 3);
    EXPECT_EQ(Stored(list), QStringList({"abs", "Ans", "tan"}));
    EXPECT_EQ(list.DeleteString(3), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ListBoxLines, UnsortedListKeepsTheOrderOfAdding)
{
    QWidget host;
    CListBox list(&host, ListTemplate(false));
    for (const char* psz : {"tan", "Acos", "abs"})
        list.AddString(psz);
    EXPECT_EQ(list.InsertString(1, "x"), 1);
    EXPECT_EQ(Stored(list), QStringList({"tan", "x", "Acos", "abs"}));
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetCurSel(2), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCurSel(), 1); // the selection moves with its line
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    CString str;
    EXPECT_EQ(list.GetText(7, str), LB_ERR);
}

// EM_SETSEL's rules, in the engine's positions.
struct SSelCase
{
    int nStart;
    int nEnd;
    int nSelStart;
    int nSelEnd;
    int nCaret;
};

class EditSelection : public CalculatorWindow, public ::testing::WithParamInterface<SSelCase>
{
};

TEST_P(EditSelection, FollowsTheClassicEditRules)
{
    const SSelCase& c = GetParam();
    Expression()->SetWindowText("12345");
    Expression()->SetSel(1, 3);
    Expression()->SetSel(c.nStart, c.nEnd);
    EXPECT_EQ(Selection(), std::make_pair(c.nSelStart, c.nSelEnd));
    EXPECT_EQ(Expression()->cursorPosition(), c.nCaret);
}

INSTANTIATE_TEST_SUITE_P(Ranges, EditSelection,
                         ::testing::Values(SSelCase{0, -1, 0, 5, 5}, SSelCase{2, 2, 2, 2, 2},
                                           SSelCase{4, 1, 1, 4, 1}, SSelCase{3, 99, 3, 5, 5},
                                           SSelCase{99, 99, 5, 5, 5}, SSelCase{-1, 0, 3, 3, 3}));

TEST_F(CalculatorWindow, ReplaceSelCanBeMadeUndoable)
{
    Expression()->SetWindowText("1+");
    Expression()->SetSel(2, 2);
    Expression()->ReplaceSel("3", TRUE);
    EXPECT_EQ(Text(Expression()), "1+3");
    EXPECT_TRUE(Expression()->CanUndo());
    Expression()->ReplaceSel("4", FALSE);
    EXPECT_EQ(Text(Expression()), "1+34");
    EXPECT_FALSE(Expression()->CanUndo());
}

TEST_F(CalculatorWindow, SetWindowTextPutsTheCaretAtTheStart)
{
    Expression()->SetWindowText("2+3");
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

// The length an edit tells without converting its text is the length of the
// converted text: one character per code point, also beyond the first plane.
TEST_F(CalculatorWindow, EditLengthCountsCodePoints)
{
    for (const char* pszText :
         {"", "2+3", "\xC3\xA9\xE2\x82\xAC", "\xF0\x9F\x98\x80+\xE4\xB8\xAD", "\xF0\x9F\x98\x80"})
    {
        const QString str = QString::fromUtf8(pszText);
        SCOPED_TRACE(str.toStdString());
        Expression()->setText(str);
        CString strText;
        Expression()->GetWindowText(strText);
        EXPECT_EQ(Expression()->GetWindowTextLength(), strText.GetLength());
        EXPECT_EQ(Expression()->GetWindowTextLength(), str.toUcs4().size());
    }
}

// The first of the candidates that the installed fonts have only elsewhere
// than in the family (bElsewhere), or nowhere; 0 when none is.
char32_t FindCharacter(const QString& strFamily, bool bElsewhere)
{
    for (char32_t cp : {U'\u4E2D', U'\u0F00', U'\u1200', U'\uA000', U'\U0001D400', U'\U0001D4D0', U'\U0001D6A8'})
    {
        QFont own(strFamily);
        own.setStyleStrategy(QFont::NoFontMerging);
        if (QFontMetrics(own).inFontUcs4(cp))
            continue;
        bool bFound = false;
        for (const QString& strOther : QFontDatabase::families())
        {
            QFont other(strOther);
            other.setStyleStrategy(QFont::NoFontMerging);
            bFound = bFound || QFontMetrics(other).inFontUcs4(cp);
        }
        if (bFound == bElsewhere)
            return cp;
    }
    return 0;
}

// An edit leaves out the toolkit's font merging while its text has no
// character that only another font has: a character that no font has looks
// the same without it.
TEST_F(CalculatorWindow, EditMergesFontsOnlyWhenAnotherFontHasAGlyph)
{
    CEdit* pEdit = Expression();
    const auto Merging = [pEdit] { return !(pEdit->font().styleStrategy() & QFont::NoFontMerging); };
    pEdit->setText("2+3");
    EXPECT_FALSE(Merging());

    const char32_t cpElsewhere = FindCharacter(pEdit->font().family(), true);
    if (cpElsewhere)
    {
        pEdit->setText("2+" + QString::fromUcs4(&cpElsewhere, 1));
        EXPECT_TRUE(Merging());
        pEdit->setText("2+3");
        EXPECT_FALSE(Merging());
    }

    const char32_t cpNowhere = FindCharacter(pEdit->font().family(), false);
    if (!cpNowhere)
        GTEST_SKIP() << "every candidate character has a font here";
    pEdit->setText("2+" + QString::fromUcs4(&cpNowhere, 1).repeated(3));
    ASSERT_FALSE(Merging());
    const QImage unmerged = pEdit->grab().toImage();
    QFont merged = pEdit->font();
    merged.setStyleStrategy(QFont::PreferDefault);
    pEdit->setFont(merged);
    EXPECT_EQ(pEdit->grab().toImage(), unmerged);
}
} // namespace

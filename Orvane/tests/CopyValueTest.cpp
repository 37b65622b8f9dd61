// Ctrl+Shift+C copies a value exactly: pasted back and calculated, it gives
// the same double, bit for bit.
#include "CalculatorFixture.h"

#include <QClipboard>
#include <QRegularExpression>

#include <bit>
#include <cstdint>
#include <ostream>

namespace
{
// Drives the calculator window from the keyboard, copies values through the clipboard and compares
// what arrives with the parser's answers history. The round-trip tests go on to paste the copy
// into the expression line, calculate it and compare the two newest answers. Bits makes that
// comparison on the bit pattern, because == takes 0 and -0 as equal. The tests share the window of
// the fixture and the one application clipboard, so a copy has to be read before the next one
// replaces it.
std::uint64_t Bits(double dValue)
{
    return std::bit_cast<std::uint64_t>(dValue);
}

class CopyExactly : public CalculatorWindow
{
protected:
    // Index 0 is the newest answer: after a second Calculate, its value is again read at 0 and the
    // earlier one has moved to 1.
    double Answer(std::size_t nIndex)
    {
        return CCalculatorDlgProbe(*m_pDlg).Parser().GetAnswersHistory().at(nIndex).dValue;
    }
    static QString Clipboard() { return QApplication::clipboard()->text(); }
    static void CopyExact() { Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); }
};

struct SRoundTrip
{
    const char* pszExpression;
    const char* pszCopied; // nullptr: too long to spell out here
};

// GoogleTest finds this by argument type and prints the expression in failure messages, in place
// of the bytes of the struct.
void PrintTo(const SRoundTrip& c, std::ostream* pOut)
{
    *pOut << c.pszExpression;
}

class RoundTrip : public CopyExactly, public ::testing::WithParamInterface<SRoundTrip>
{
};

TEST_P(RoundTrip, PastedAndCalculatedGivesTheSameBits)
{
    Calculate(GetParam().pszExpression);
    ASSERT_EQ(Lines(List(IDC_LIST_ANSWERS)).size(), 1);
    CopyExact();
    const QString strCopied = Clipboard();
    if (GetParam().pszCopied)
    {
        EXPECT_EQ(strCopied, GetParam().pszCopied);
    }
    // Digits with an optional fraction and sign: an exponent or a grouping blank fails here, even
    // for the rows that have no expected text.
    EXPECT_TRUE(QRegularExpression("^-?[0-9]+(\\.[0-9]+)?$").match(strCopied).hasMatch())
        << strCopied.toStdString();
    // The whole expression is selected after the Calculate: the paste replaces it.
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Expression()->text(), strCopied);
    Key(Qt::Key_Return);
    ASSERT_EQ(Lines(List(IDC_LIST_ANSWERS)).size(), 2);
    EXPECT_EQ(Bits(Answer(0)), Bits(Answer(1)));
}

// 1/10^10 must come out without an exponent, 0.1+0.2 needs 17 significant digits, and -0 differs
// from 0 in its sign bit alone.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTrip,
    ::testing::Values(SRoundTrip{"1/3", "0.3333333333333333"}, SRoundTrip{"2^40", "1099511627776"},
                      SRoundTrip{"1/10^10", "0.0000000001"}, SRoundTrip{"-0.5", "-0.5"},
                      SRoundTrip{"-0", "-0"}, SRoundTrip{"0.1+0.2", "0.30000000000000004"},
                      SRoundTrip{"10^100", nullptr},
                      // the smallest positive double and the largest
                      SRoundTrip{"2^(0-1074)", nullptr}, SRoundTrip{"(2-2^(0-52))*2^1023", nullptr}));

// Guards the last two rows of the round trip: if the parser's powers were off, those rows would
// pass with other values than the limits of double.
TEST_F(CopyExactly, TheExtremesAreWhatTheyClaim)
{
    Calculate("2^(0-1074)");
    EXPECT_EQ(Answer(0), std::numeric_limits<double>::denorm_min());
    Calculate("(2-2^(0-52))*2^1023");
    EXPECT_EQ(Answer(0), std::numeric_limits<double>::max());
}

// 10^400 is beyond the range of double (about 1.8*10^308), so the three expressions give infinity,
// minus infinity and, as their difference, NaN.
TEST_F(CopyExactly, ValuesThatAreNotFiniteCopyTheirValueText)
{
    for (const char* pszExpression : {"10^400", "0-10^400", "10^400-10^400"})
    {
        SCOPED_TRACE(pszExpression);
        Calculate(pszExpression);
        CopyExact();
        EXPECT_EQ(Clipboard(), Lines(List(IDC_LIST_ANSWERS)).first());
    }
}

TEST_F(CopyExactly, TheSelectedAnswerWhileTheAnswersPanelHasTheFocus)
{
    for (const char* pszExpression : {"1/3", "2^40", "0-0.5"})
        Calculate(pszExpression);
    // The newest answer is row 0, so row 2 holds 1/3, the first one calculated.
    ClickRow(List(IDC_LIST_ANSWERS), 2);
    ASSERT_TRUE(List(IDC_LIST_ANSWERS)->hasFocus());
    CopyExact();
    EXPECT_EQ(Clipboard(), "0.3333333333333333");

    // The expressions view of the panel, too.
    Click(Button(IDC_CHECK_ANSWERS_VIEW));
    ClickRow(List(IDC_LIST_ANSWER_EXPRESSIONS), 1);
    ASSERT_TRUE(List(IDC_LIST_ANSWER_EXPRESSIONS)->hasFocus());
    CopyExact();
    EXPECT_EQ(Clipboard(), "1099511627776");

    // Without a selected line, and with the focus elsewhere: Ans(1).
    List(IDC_LIST_ANSWER_EXPRESSIONS)->SetCurSel(-1);
    CopyExact();
    EXPECT_EQ(Clipboard(), "-0.5");
    List(IDC_LIST_ANSWER_EXPRESSIONS)->SetCurSel(2);
    // Row 2 stays selected, but without the focus in the panel the selection does not count and
    // the newest answer is copied.
    Expression()->setFocus();
    CopyExact();
    EXPECT_EQ(Clipboard(), "-0.5");
}

TEST_F(CopyExactly, WithoutAnAnswerNothingIsCopied)
{
    QApplication::clipboard()->setText("kept");
    Expression()->setFocus();
    // Typed without Return, so there is no answer yet and the clipboard must keep its text.
    Type("1/3");
    CopyExact();
    EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(CopyExactly, CtrlCStillCopiesTheSelectedText)
{
    Calculate("1/3");
    // Selects the one character from position 2 up to 3, the "3" of "1/3".
    Expression()->SetSel(2, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "3");
    EXPECT_EQ(Expression()->text(), "1/3");
}

// The result line as it is, grouping blanks included: copied with Ctrl+C,
// pasted into the expression line and calculated, it gives the same value
// and the same line again.
class CopyResultLine : public CopyExactly, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CopyResultLine, PastedAndCalculatedGivesTheSameValue)
{
    Calculate(GetParam());
    const QString strShown = Result()->text();
    // Without a grouping blank in the line, the rest would prove nothing about pasting blanks.
    ASSERT_TRUE(strShown.contains(' ')) << strShown.toStdString();
    Result()->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(Clipboard(), strShown);
    Expression()->setFocus();
    // 0 to -1 selects the whole line, so that the paste replaces it and does not insert into it.
    Expression()->SetSel(0, -1);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Expression()->text(), strShown);
    Key(Qt::Key_Return);
    ASSERT_EQ(Lines(List(IDC_LIST_ANSWERS)).size(), 2);
    EXPECT_EQ(Bits(Answer(0)), Bits(Answer(1)));
    EXPECT_EQ(Result()->text(), strShown);
}

INSTANTIATE_TEST_SUITE_P(Grouped, CopyResultLine,
                         ::testing::Values("2^40", "1234567.5", "0-123456", "10^15+0.25", "x=2^53"));
} // namespace

// Text between the window and the engine: Windows-1252 both ways, positions
// counted in the engine's bytes, and the value text under a German locale.
#include "CalculatorFixture.h"
#include "CodePage.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace
{
TEST_F(CalculatorWindow, TheDegreeSignTypedIsTheEnginesDegreeOperator)
{
    Calculate(QString::fromUtf8("180\xC2\xB0"));
    EXPECT_EQ(Text(Result()), "3.14159265");
    CString strExpression;
    List(IDC_LIST_ANSWER_EXPRESSIONS)->GetText(0, strExpression);
    EXPECT_EQ(strExpression.GetString(), std::string("180\xB0"));
    EXPECT_EQ(strExpression.ToUnicode(), QString::fromUtf8("180\xC2\xB0"));
}

TEST_F(CalculatorWindow, EngineMessagesAreDecodedFromTheCodePage)
{
    Calculate(QString::fromUtf8("2+\xC3\xA9"));
    EXPECT_EQ(Text(Result()), QString::fromUtf8("Syntax error 1001 : Unexpected character '\xC3\xA9'"));
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

// A character the code page cannot hold goes as '?', never as a look-alike,
// and the error quotes it as typed; the caret still lands behind the right
// character when Qt stores it in two UTF-16 units.
struct SOutsideCase
{
    const char* pszTyped; // UTF-8
    int nCaretUtf16;
};

class OutsideTheCodePage : public CalculatorWindow, public ::testing::WithParamInterface<SOutsideCase>
{
};

TEST_P(OutsideTheCodePage, GoesAsTheDefaultCharacter)
{
    const QString strTyped = QString::fromUtf8(GetParam().pszTyped);
    Calculate(strTyped);
    const int nCaret = GetParam().nCaretUtf16;
    const QString strQuoted = strTyped.mid(0, nCaret).right(strTyped.at(nCaret - 1).isLowSurrogate() ? 2 : 1);
    EXPECT_EQ(Result()->text(), "Syntax error 1001 : Unexpected character '" + strQuoted + "'");
    EXPECT_EQ(Expression()->text(), strTyped); // the line keeps what was typed
    EXPECT_EQ(Expression()->cursorPosition(), GetParam().nCaretUtf16);
    EXPECT_FALSE(Expression()->hasSelectedText());
}

INSTANTIATE_TEST_SUITE_P(Characters, OutsideTheCodePage,
                         ::testing::Values(SOutsideCase{"1+\xCE\xB1", 3},         // Greek alpha
                                           SOutsideCase{"1+\xF0\x9F\x98\x80", 4}, // an emoji: two units
                                           SOutsideCase{"\xF0\x9F\x98\x80", 2},
                                           SOutsideCase{"\xE2\x88\x9A"
                                                        "2",
                                                        1})); // square root sign

TEST(CodePage, EncodesEachCharacterAsOneByte)
{
    EXPECT_EQ(CodePage::FromUnicode(QString::fromUtf8("\xC2\xB0\xC3\xA9\xE2\x82\xAC")),
              std::string("\xB0\xE9\x80"));
    EXPECT_EQ(CodePage::FromUnicode(QString::fromUtf8("a\xCE\xB1\xF0\x9F\x98\x80"
                                                      "b")),
              std::string("a??b"));
    EXPECT_EQ(CodePage::ToUnicode(std::string("\xB0\xE9\x80\x81")),
              QString::fromUtf8("\xC2\xB0\xC3\xA9\xE2\x82\xAC\xC2\x81"));
    const QString strText = QString::fromUtf8("1+\xF0\x9F\x98\x80"
                                              "2");
    EXPECT_EQ(CodePage::Utf16IndexOfByte(strText, 3), 4);
    EXPECT_EQ(CodePage::Utf16IndexOfByte(strText, 4), 5);
    EXPECT_EQ(CodePage::Utf16IndexOfByte(strText, 99), 5);
    EXPECT_EQ(CodePage::ByteIndexOfUtf16(strText, 4), 3);
}

// The whole window under LANG=de_DE.UTF-8, whose decimal separator is a comma:
// Qt hands that locale to the C library at start-up.
class GermanLocale : public CalculatorWindow
{
protected:
    void SetUp() override
    {
        m_strPrevious = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        {
            if (std::getenv("ORVANE_REQUIRE_DE_LOCALE"))
                FAIL() << "the locale de_DE.UTF-8 is not installed";
            GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
        }
        char szProbe[16];
        std::snprintf(szProbe, sizeof(szProbe), "%.1f", 0.5);
        ASSERT_STREQ(szProbe, "0,5");
        CalculatorWindow::SetUp();
    }
    void TearDown() override
    {
        CalculatorWindow::TearDown();
        std::setlocale(LC_ALL, m_strPrevious.c_str());
    }
    std::string m_strPrevious;
};

TEST_F(GermanLocale, ValuesKeepThePointEverywhere)
{
    Calculate("1234567.5");
    EXPECT_EQ(Text(Result()), "1 234 567.5");
    Calculate("x=1/4");
    EXPECT_EQ(Text(Result()), "0.25");
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList({"0.25", "1234567.5"}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLE_VALUES)), QStringList({"2.71828183", "3.14159265", "0.25"}));
    Calculate("0^0");
    EXPECT_EQ(Text(Result()), "1. ; Warning: 0^0 replaced by 1");
}
} // namespace

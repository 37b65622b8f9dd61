// The help catalog as plain text, built from the window's page resources.
#include <OrvaneText/Catalog.h>
#include <OrvaneText/CodePage.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace OrvaneText;

// getline drops each newline and gives no extra entry after a final one, so a text counts the same
// with or without a closing newline, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> vecLines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);)
        vecLines.push_back(strLine);
    return vecLines;
}

// Column of a text's first character on its line, in code points.
std::size_t ColumnOf(const std::string& strLine, const std::string& strText)
{
    // find counts bytes, so the part before the match is decoded and its code points are counted:
    // a degree sign there is two bytes but one column. A text that is not found stays npos.
    const std::size_t nAt = strLine.find(strText);
    return nAt == std::string::npos ? std::string::npos : DecodeUtf8(strLine.substr(0, nAt)).size();
}

TEST(Catalog, EachTableHasItsTitleHeadingsAndRows)
{
    struct SCase
    {
        const char* pszTopic;
        std::size_t nLines; // title, headings, rows
        std::vector<std::string> vecFirst;
        std::string strLast;
    };
    const SCase arrCases[] = {
        {"functions",
         2 + 23,
         {"Functions", "Functions available   Names    Uses", "    Absolute value :  abs      abs(x)"},
         "Hyperbolic tangent :  tanh     tanh(x)"},
        {"operators",
         2 + 12,
         {"Operators", "Operators available        Uses", "          Addition :  +    expr + expr"},
         "Degrees to radians :  \u00B0    expr \u00B0"},
        {"errors",
         2 + 7 + 28,
         {"Error codes", "Error code  Description",
          "Syntax exceptions :", "    1001 :  Unexpected character"},
         "    9002 :  Expression too deeply nested"},
    };
    std::string strAll;
    for (const SCase& c : arrCases)
    {
        SCOPED_TRACE(c.pszTopic);
        const std::vector<std::string> vecLines = Lines(CatalogPlainText(c.pszTopic));
        // An ASSERT, since the checks below take the first lines and back(), which need that many
        // lines to exist.
        ASSERT_EQ(vecLines.size(), c.nLines);
        EXPECT_EQ(std::vector<std::string>(vecLines.begin(), vecLines.begin() + c.vecFirst.size()),
                  c.vecFirst);
        EXPECT_EQ(vecLines.back(), c.strLast);
        if (!strAll.empty())
            strAll += '\n';
        strAll += CatalogPlainText(c.pszTopic);
    }
    // An empty topic gives the three tables in this order with one more newline between them; an
    // unknown topic gives an empty text.
    EXPECT_EQ(CatalogPlainText(""), strAll);
    EXPECT_EQ(CatalogPlainText("colours"), "");
}

// Every row of a table puts its columns at the same places, trailing blanks
// of the descriptions dropped.
TEST(Catalog, ColumnsAreAligned)
{
    const std::vector<std::string> vecFunctions = Lines(CatalogPlainText("functions"));
    for (std::size_t i = 2; i < vecFunctions.size(); ++i)
    {
        SCOPED_TRACE(vecFunctions[i]);
        // The first column is right-aligned to its longest entry, "Hyperbolic tangent" with 18
        // characters; "Absolute value" has 14 and gets four blanks in front.
        EXPECT_EQ(ColumnOf(vecFunctions[i], " : "), 18u);
        EXPECT_NE(vecFunctions[i].back(), ' ');
    }
    // The separator " :  " takes four columns after the 18, so names start at 22; a name is padded
    // to nine, so uses start at 31.
    EXPECT_EQ(ColumnOf(vecFunctions[20], "sqrt "), 22u);
    EXPECT_EQ(ColumnOf(vecFunctions[20], "sqrt(x)"), 31u);
    EXPECT_EQ(ColumnOf(vecFunctions[20], "Sqared root"), 7u);
    const std::vector<std::string> vecOperators = Lines(CatalogPlainText("operators"));
    EXPECT_EQ(ColumnOf(vecOperators[3], "epxr - expr"), ColumnOf(vecOperators.back(), "expr \u00B0"));
}
} // namespace

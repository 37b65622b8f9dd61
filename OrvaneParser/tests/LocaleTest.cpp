// The engine reads numbers and classifies characters the same whatever the
// process's locale. A desktop toolkit sets the user's locale at start-up; with
// a German one the decimal separator of the C library becomes a comma.
#include "EngineTestSupport.h"

#include <clocale>
#include <cstdlib>
#include <locale>
#include <stdexcept>

namespace
{

using OrvaneTest::SameDouble;

const char* const kGermanLocale = "de_DE.UTF-8";

class GermanLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* required = std::getenv("ORVANE_REQUIRE_DE_LOCALE");
        const bool bRequired = required != nullptr && std::string(required) == "1";
        if (std::setlocale(LC_ALL, kGermanLocale) == nullptr)
        {
            if (bRequired)
                FAIL() << "locale " << kGermanLocale << " is not installed (generate it with localedef)";
            GTEST_SKIP() << "locale " << kGermanLocale << " is not installed";
        }
        try
        {
            std::locale::global(std::locale(kGermanLocale));
        }
        catch (const std::runtime_error& e)
        {
            FAIL() << "std::locale(" << kGermanLocale << "): " << e.what();
        }
        // The locale is really in force: the C library now reads "1.5" as 1.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        ASSERT_EQ(std::atof("1.5"), 1.0);
    }

    void TearDown() override
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(GermanLocaleTest, NumbersUseThePeriod)
{
    COrvaneParser parser;
    EXPECT_TRUE(SameDouble(parser.Evaluate("1.5"), 1.5));
    EXPECT_TRUE(SameDouble(parser.Evaluate("1.5+1"), 2.5));
    EXPECT_TRUE(SameDouble(parser.Evaluate(".25"), 0.25));
    EXPECT_TRUE(SameDouble(parser.Evaluate("3."), 3));
    EXPECT_TRUE(SameDouble(parser.Evaluate("0.1+0.2"), 0.1 + 0.2));
    EXPECT_TRUE(SameDouble(parser.Evaluate("123456.789"), 123456.789));
    EXPECT_TRUE(SameDouble(parser.Evaluate("sqrtn(2.25,2)"), 1.5));
    EXPECT_TRUE(SameDouble(parser.Evaluate("x=7.5"), 7.5));
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("x"), 7.5));
    // The comma stays the parameter separator, never a decimal separator.
    EXPECT_TRUE(SameDouble(parser.Evaluate("1,5"), 1));
    EXPECT_TRUE(SameDouble(parser.Evaluate("nCp(5,2)"), 10));
    EXPECT_ORVANE_ERROR(parser, "1.5.", 1002, 3);
    EXPECT_ORVANE_ERROR(parser, "2.5!", 2008, 4);
}

TEST_F(GermanLocaleTest, CharacterClassesStayThoseOfTheCLocale)
{
    COrvaneParser parser;
    EXPECT_ORVANE_ERROR(parser, "\xE4", 1001, 1); // a-umlaut in Latin-1
    EXPECT_ORVANE_ERROR(parser,
                        "1+\xA0"
                        "2",
                        1001, 3);                  // no-break space
    EXPECT_ORVANE_ERROR(parser, "x\xDF", 1001, 2); // a sharp s does not continue the name
    EXPECT_TRUE(SameDouble(parser.Evaluate("90\xB0"), 1.5707963267948966));
}

} // namespace

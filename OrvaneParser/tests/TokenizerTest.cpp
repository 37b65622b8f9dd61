// The tokenizer, seen from inside: token kinds, values, the read position and
// the end flag after each call, reached through EngineInternals.h.
#include "EngineInternals.h"
#include "EngineTestSupport.h"

#include <vector>

namespace
{

using OrvaneTest::SameDouble;

// What one GetToken call yields, and the state it leaves.
struct SStep
{
    // The kind is compared twice: with what the call returns and with what the parser stores as
    // its current token.
    TokenValue kind;
    // Characters consumed since the start of the text. In "12 " the number leaves 2, in front of
    // the blank; the next call takes the blank, finds nothing more and yields TOKEN_END at 3.
    long lIndex;
    // True once the read position has stepped past the last character, which can happen within a
    // good token: "5" has it set along with the number, "12 " only after the blank. The empty text
    // never steps, so its flag stays false even though TOKEN_END is returned.
    bool bEnd;
    double dNumber = 0;       // checked for TOKEN_NUMBER
    const char* pszName = ""; // checked for TOKEN_NAME
};

// The steps also set how many calls are made, so what follows the last one goes unchecked: "007"
// stops after its number, without asking for TOKEN_END.
struct STokenCase
{
    // A std::string and not a char pointer, because a case may hold a NUL: the one built from
    // "a\0b" with length 3 would otherwise be cut to "a".
    std::string strExpression;
    std::vector<SStep> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the expression with a failing
// case, so it has to stay in the namespace of STokenCase.
std::ostream& operator<<(std::ostream& os, const STokenCase& c)
{
    return os << '"' << OrvaneTest::Printable(c.strExpression) << '"';
}

class TokenSequenceTest : public ::testing::TestWithParam<STokenCase>
{
};

// Replays one row of the table: a single parser reads the whole text, and the state is compared
// after each call. The checks are EXPECTs, so a wrong step is reported and the later ones still
// run; one misread token can therefore make several steps fail.
TEST_P(TokenSequenceTest, KindsPositionsAndEndFlag)
{
    const STokenCase& c = GetParam();
    COrvaneParser parser;
    OrvaneTest::CEngineInternals access(parser);
    // Must come before the first GetToken, which takes no argument: this hands over the text and
    // puts the read position at 0.
    parser.ResetParserMembers(c.strExpression);
    for (std::size_t i = 0; i < c.steps.size(); ++i)
    {
        const SStep& step = c.steps[i];
        SCOPED_TRACE("token " + std::to_string(i));
        EXPECT_EQ(access.GetToken(), step.kind);
        EXPECT_EQ(access.CurrentToken(), step.kind);
        EXPECT_EQ(access.Index(), step.lIndex);
        EXPECT_EQ(access.AtEnd(), step.bEnd);
        // Value and name are compared just for their own kind. For other kinds the step holds only
        // the defaults 0 and "", while the parser may still hold the value of an earlier token.
        if (step.kind == TOKEN_NUMBER)
        {
            EXPECT_TRUE(SameDouble(access.NumberValue(), step.dNumber));
        }
        if (step.kind == TOKEN_NAME)
        {
            EXPECT_EQ(access.Name(), step.pszName);
        }
    }
}

// Every sequence ends with the TOKEN_END that repeats once the end is reached.
const STokenCase kTokenCases[] = {
    {"", {{TOKEN_END, 0, false}, {TOKEN_END, 0, false}}},
    {"   ", {{TOKEN_END, 3, true}, {TOKEN_END, 3, true}}},
    {"\t\r\n\v\f ", {{TOKEN_END, 6, true}}},
    {"12 ", {{TOKEN_NUMBER, 2, false, 12}, {TOKEN_END, 3, true}, {TOKEN_END, 3, true}}},
    {"5", {{TOKEN_NUMBER, 1, true, 5}, {TOKEN_END, 1, true}, {TOKEN_END, 1, true}}},
    {"123", {{TOKEN_NUMBER, 3, true, 123}, {TOKEN_END, 3, true}}},
    {".", {{TOKEN_NUMBER, 1, true, 0}, {TOKEN_END, 1, true}}},
    {".5", {{TOKEN_NUMBER, 2, true, 0.5}, {TOKEN_END, 2, true}}},
    {"5.", {{TOKEN_NUMBER, 2, true, 5}, {TOKEN_END, 2, true}}},
    {"0.125+", {{TOKEN_NUMBER, 5, false, 0.125}, {TOKEN_PLUS, 6, true}, {TOKEN_END, 6, true}}},
    {"007", {{TOKEN_NUMBER, 3, true, 7}}},
    {"1e5", {{TOKEN_NUMBER, 3, true, 1e5}, {TOKEN_END, 3, true}}},
    {"2e", {{TOKEN_NUMBER, 1, false, 2}, {TOKEN_NAME, 2, true, 0, "e"}, {TOKEN_END, 2, true}}},
    {"1e+x", {{TOKEN_NUMBER, 1, false, 1}, {TOKEN_NAME, 2, false, 0, "e"}, {TOKEN_PLUS, 3, false}}},
    {"1e5e5", {{TOKEN_NUMBER, 3, false, 1e5}, {TOKEN_NAME, 5, true, 0, "e5"}}},
    {"2.5E-3 ", {{TOKEN_NUMBER, 6, false, 2.5e-3}, {TOKEN_END, 7, true}}},
    // Grouped digits: the blanks are part of the number; where the pattern
    // breaks, the number ends before the blank.
    {"2 000 000", {{TOKEN_NUMBER, 9, true, 2e6}, {TOKEN_END, 9, true}}},
    {"1\xA0"
     "000 ",
     {{TOKEN_NUMBER, 5, false, 1000}, {TOKEN_END, 6, true}}},
    {"12 34", {{TOKEN_NUMBER, 2, false, 12}, {TOKEN_NUMBER, 5, true, 34}}},
    {"1 000 00", {{TOKEN_NUMBER, 5, false, 1000}, {TOKEN_NUMBER, 8, true, 0}}},
    {"1 000.25+", {{TOKEN_NUMBER, 8, false, 1000.25}, {TOKEN_PLUS, 9, true}}},
    // The code page's multiplication and division signs are the operators.
    {"5\xD7"
     "3\xF7",
     {{TOKEN_NUMBER, 1, false, 5},
      {TOKEN_MULTIPLY, 2, false},
      {TOKEN_NUMBER, 3, false, 3},
      {TOKEN_DIVIDE, 4, true}}},
    {"2x", {{TOKEN_NUMBER, 1, false, 2}, {TOKEN_NAME, 2, true, 0, "x"}, {TOKEN_END, 2, true}}},
    {"_", {{TOKEN_NAME, 1, true, 0, "_"}, {TOKEN_END, 1, true}}},
    {"x_1", {{TOKEN_NAME, 3, true, 0, "x_1"}}},
    {"x_1 ", {{TOKEN_NAME, 3, false, 0, "x_1"}, {TOKEN_END, 4, true}}},
    {"1abc", {{TOKEN_NUMBER, 1, false, 1}, {TOKEN_NAME, 4, true, 0, "abc"}}},
    {"AbC9(", {{TOKEN_NAME, 4, false, 0, "AbC9"}, {TOKEN_LEFT_PARENTHESIS, 5, true}}},
    {"a;b",
     {{TOKEN_NAME, 1, false, 0, "a"},
      {TOKEN_END, 2, false},
      {TOKEN_NAME, 3, true, 0, "b"},
      {TOKEN_END, 3, true}}},
    {";", {{TOKEN_END, 1, true}, {TOKEN_END, 1, true}}},
    {std::string("a\0b", 3), {{TOKEN_NAME, 1, false, 0, "a"}, {TOKEN_END, 2, false}}},
    {"\xB0", {{TOKEN_DEGREE, 1, true}, {TOKEN_END, 1, true}}},
    {"\t1\r\n", {{TOKEN_NUMBER, 2, false, 1}, {TOKEN_END, 4, true}}},
    {"-5", {{TOKEN_MINUS, 1, false}, {TOKEN_NUMBER, 2, true, 5}, {TOKEN_END, 2, true}}},
    {"!%()*+,-/=^\xB0",
     {{TOKEN_FACTORIAL, 1, false},
      {TOKEN_MODULO, 2, false},
      {TOKEN_LEFT_PARENTHESIS, 3, false},
      {TOKEN_RIGHT_PARENTHESIS, 4, false},
      {TOKEN_MULTIPLY, 5, false},
      {TOKEN_PLUS, 6, false},
      {TOKEN_COMMA, 7, false},
      {TOKEN_MINUS, 8, false},
      {TOKEN_DIVIDE, 9, false},
      {TOKEN_ASSIGN, 10, false},
      {TOKEN_POWER, 11, false},
      {TOKEN_DEGREE, 12, true},
      {TOKEN_END, 12, true}}},
    {"  pi  *  2  ",
     {{TOKEN_NAME, 4, false, 0, "pi"},
      {TOKEN_MULTIPLY, 7, false},
      {TOKEN_NUMBER, 10, false, 2},
      {TOKEN_END, 12, true}}},
};

// Each row becomes a test of its own, named by its index in the table. A row inserted in the
// middle renumbers those after it, which matters to filters that select by name.
INSTANTIATE_TEST_SUITE_P(Tokens, TokenSequenceTest, ::testing::ValuesIn(kTokenCases));

// An operator's kind is the code of its character, such as 33 for '!'. The kinds 0, 1 and 2 lie
// below all of these codes, so they can't be taken for an operator.
TEST(TokenValues, OperatorsAreTheirSignedCharacterCodes)
{
    EXPECT_EQ(TOKEN_NUMBER, 0);
    EXPECT_EQ(TOKEN_NAME, 1);
    EXPECT_EQ(TOKEN_END, 2);
    EXPECT_EQ(TOKEN_FACTORIAL, 33);
    EXPECT_EQ(TOKEN_MODULO, 37);
    EXPECT_EQ(TOKEN_LEFT_PARENTHESIS, 40);
    EXPECT_EQ(TOKEN_RIGHT_PARENTHESIS, 41);
    EXPECT_EQ(TOKEN_MULTIPLY, 42);
    EXPECT_EQ(TOKEN_PLUS, 43);
    EXPECT_EQ(TOKEN_COMMA, 44);
    EXPECT_EQ(TOKEN_MINUS, 45);
    EXPECT_EQ(TOKEN_DIVIDE, 47);
    EXPECT_EQ(TOKEN_ASSIGN, 61);
    EXPECT_EQ(TOKEN_POWER, 94);
    // The degree sign is byte 0xB0, 176 unsigned. Read as a signed 8-bit char it is 176 - 256 =
    // -80, so code that classifies characters has to keep the sign or this kind won't match.
    EXPECT_EQ(TOKEN_DEGREE, -80);
    EXPECT_EQ(sizeof(TokenValue), sizeof(int));
}

// A name token leaves the last number in place, and a number token the last name: after "ab 5" the
// name is still "ab", and after "cd" the number is still 5. Readers must therefore look at the
// kind before they use either value.
TEST(Tokenizer, OtherKindKeepsItsValue)
{
    COrvaneParser parser;
    OrvaneTest::CEngineInternals access(parser);
    parser.ResetParserMembers("ab 5 cd");
    EXPECT_EQ(access.GetToken(), TOKEN_NAME);
    EXPECT_EQ(access.GetToken(), TOKEN_NUMBER);
    EXPECT_EQ(access.Name(), "ab");
    EXPECT_TRUE(SameDouble(access.NumberValue(), 5));
    EXPECT_EQ(access.GetToken(), TOKEN_NAME);
    EXPECT_EQ(access.Name(), "cd");
    EXPECT_TRUE(SameDouble(access.NumberValue(), 5));
}

// The return value tells whether the step reached the end of the text. "ab" has length 2: the step
// to 1 returns false, the step to 2 returns true and sets the flag.
TEST(Tokenizer, StepIndexForwardSetsTheEndFlagPastTheLastCharacter)
{
    COrvaneParser parser;
    OrvaneTest::CEngineInternals access(parser);
    parser.ResetParserMembers("ab");
    EXPECT_FALSE(access.StepIndexForward());
    EXPECT_EQ(access.Index(), 1);
    EXPECT_FALSE(access.AtEnd());
    EXPECT_TRUE(access.StepIndexForward());
    EXPECT_EQ(access.Index(), 2);
    EXPECT_TRUE(access.AtEnd());
}

struct STokenError
{
    std::string strExpression;
    // Has to be exact: an error thrown by one of these earlier calls would escape the test and
    // fail it. "1e5.5.5" needs 1, since 1e5 is a good token and the error belongs to ".5.5".
    int iTokensBefore; // good tokens read before the failing call
    int iNumber;
    // For 1001 the position is one past the bad character, which has already been consumed: '#' in
    // "2#3" is at index 1 and gives 2. For 1002 it is the index of the surplus period, not yet
    // consumed: 3 in "1.2.3".
    long lPos;
    // In the 1001 rows this is TOKEN_END, whatever was read before. In the 1002 rows it is still
    // the kind of the previous token, as TOKEN_PLUS in "+1.2.3", or the initial TOKEN_END when
    // there was none.
    TokenValue currentAfter; // m_CurrTok once the error is thrown
    bool bEndAfter;          // a last character sets the end flag before it is classified
    std::string strMessage;
};

std::ostream& operator<<(std::ostream& os, const STokenError& c)
{
    return os << '"' << OrvaneTest::Printable(c.strExpression) << '"';
}

class TokenErrorTest : public ::testing::TestWithParam<STokenError>
{
};

TEST_P(TokenErrorTest, ErrorPositionAndLeftoverState)
{
    const STokenError& c = GetParam();
    COrvaneParser parser;
    OrvaneTest::CEngineInternals access(parser);
    parser.ResetParserMembers(c.strExpression);
    for (int i = 0; i < c.iTokensBefore; ++i)
        access.GetToken();
    try
    {
        access.GetToken();
        // FAIL returns from the test, so the state checks after the catch run only when an error
        // was caught.
        FAIL() << "no error; token " << access.CurrentToken();
    }
    catch (CSyntaxException& e)
    {
        EXPECT_EQ(e.GetExceptionNumber(), c.iNumber);
        EXPECT_EQ(e.GetErrorPos(), c.lPos);
        EXPECT_EQ(e.GetMessage(), c.strMessage);
    }
    EXPECT_EQ(access.CurrentToken(), c.currentAfter);
    EXPECT_EQ(access.Index(), c.lPos); // the read position stays where the error was found
    EXPECT_EQ(access.AtEnd(), c.bEndAfter);
}

const STokenError kTokenErrors[] = {
    {"2#3", 1, 1001, 2, TOKEN_END, false, "Unexpected character '#'"},
    {"#", 0, 1001, 1, TOKEN_END, true, "Unexpected character '#'"},
    {"+$", 1, 1001, 2, TOKEN_END, true, "Unexpected character '$'"},
    {"\xA0", 0, 1001, 1, TOKEN_END, true, "Unexpected character '\xA0'"},
    {"1 \x7F", 1, 1001, 3, TOKEN_END, true, "Unexpected character '\x7F'"},
    {"\x01", 0, 1001, 1, TOKEN_END, true, "Unexpected character '\x01'"},
    {"\xE9t\xE9", 0, 1001, 1, TOKEN_END, false, "Unexpected character '\xE9'"},
    {"1.2.3", 0, 1002, 3, TOKEN_END, false, "Period character unexpected ('.')"},
    {"+1.2.3", 1, 1002, 4, TOKEN_PLUS, false, "Period character unexpected ('.')"},
    {"1..2", 0, 1002, 2, TOKEN_END, false, "Period character unexpected ('.')"},
    {"..", 0, 1002, 1, TOKEN_END, false, "Period character unexpected ('.')"},
    {"x .5.", 1, 1002, 4, TOKEN_NAME, false, "Period character unexpected ('.')"},
    // in the fraction of a grouped number, and of the number after an exponent
    {"1 000.5.3", 0, 1002, 7, TOKEN_END, false, "Period character unexpected ('.')"},
    {"1e5.5.5", 1, 1002, 5, TOKEN_NUMBER, false, "Period character unexpected ('.')"},
    {"1 000\xA0\xA0", 1, 1001, 6, TOKEN_END, false, "Unexpected character '\xA0'"},
};

INSTANTIATE_TEST_SUITE_P(Tokens, TokenErrorTest, ::testing::ValuesIn(kTokenErrors));

TEST(ResetParserMembers, RestoresTheStartingTransientState)
{
    COrvaneParser parser;
    OrvaneTest::CEngineInternals access(parser);
    // Leaves a warning and one answer behind, so that the checks below can tell what the reset
    // clears, the warning, from what it keeps, the history.
    EXPECT_DOUBLE_EQ(parser.Evaluate("0^0"), 1.0);
    ASSERT_TRUE(parser.HasWarning());
    access.Scribble();
    parser.ResetParserMembers("1+2");
    EXPECT_EQ(access.CurrentToken(), TOKEN_END);
    EXPECT_EQ(access.Expression(), "1+2");
    EXPECT_EQ(access.Name(), "");
    EXPECT_TRUE(SameDouble(access.NumberValue(), 0));
    EXPECT_FALSE(access.AtEnd());
    EXPECT_EQ(access.Index(), 0);
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "");
    // The collections are not touched.
    EXPECT_EQ(parser.GetAnswersHistory().size(), 1u);
}

// Evaluate needs no ResetParserMembers from its caller. The number 7 already sets the end flag at
// position 1, and the TOKEN_END after it moves nothing.
TEST(Evaluate, StartsFromAFreshTransientState)
{
    COrvaneParser parser;
    OrvaneTest::CEngineInternals access(parser);
    access.Scribble();
    EXPECT_TRUE(SameDouble(parser.Evaluate("7"), 7));
    EXPECT_EQ(access.Expression(), "7");
    EXPECT_TRUE(access.AtEnd());
    EXPECT_EQ(access.Index(), 1);
    EXPECT_EQ(access.CurrentToken(), TOKEN_END);
}

TEST(Evaluate, StopsReadingAtTheFirstTokenNoLevelTakes)
{
    // The rest of the text is never read: the read position stands just past
    // the token that ended the sum.
    struct
    {
        const char* expression;
        // Shows that the remainder went unread: in "2x#" reading stops after the name at 2, so the
        // '#' raises no error 1001, and in "(1)(2" it stops at 4, before the missing parenthesis
        // could matter.
        long lIndex;
        TokenValue last;
    } cases[] = {
        {"2)$", 2, TOKEN_RIGHT_PARENTHESIS},
        {"2 3", 3, TOKEN_END},
        {"2x#", 2, TOKEN_NAME},
        {"1;#", 2, TOKEN_END},
        {"(1)(2", 4, TOKEN_LEFT_PARENTHESIS},
    };
    for (const auto& c : cases)
    {
        COrvaneParser parser;
        OrvaneTest::CEngineInternals access(parser);
        parser.Evaluate(c.expression);
        EXPECT_EQ(access.Index(), c.lIndex) << c.expression;
        EXPECT_EQ(access.CurrentToken(), c.last) << c.expression;
    }
}

} // namespace

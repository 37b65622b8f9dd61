// The evaluation without effects, compared with Evaluate on a twin engine,
// and the dropping of the oldest answers.
#include "EngineTestSupport.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using OrvaneTest::SameDouble;

using Pairs = std::vector<std::pair<std::string, double>>;

// Everything of an engine that a caller can see.
struct SVisibleState
{
    // Newest answer first, the order in which the engine keeps its history.
    Pairs history;
    Pairs variables;
    bool bWarning = false;
    std::string strWarning;
    bool bIgnored = false;
    // The start values keep the comparison defined should the getter leave its arguments alone.
    long lIgnoredPos = -1;
    long lIgnoredLength = -1;

    // Copies everything out of the engine, so a snapshot taken before an evaluation does not
    // follow the changes made after it.
    explicit SVisibleState(COrvaneParser& parser)
        : variables(parser.GetVariables().begin(), parser.GetVariables().end()),
          bWarning(parser.HasWarning()), strWarning(parser.GetWarningMsg())
    {
        for (const AnswerItem& item : parser.GetAnswersHistory())
            history.emplace_back(item.strExpression, item.dValue);
        bIgnored = parser.GetIgnoredInput(lIgnoredPos, lIgnoredLength);
    }

    bool operator==(const SVisibleState& other) const
    {
        // Bit for bit, so that -0 and 0 differ.
        const auto same = [](const Pairs& a, const Pairs& b)
        {
            // Equal sizes are needed before the loop, which indexes b with a's range.
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].first != b[i].first || !SameDouble(a[i].second, b[i].second))
                    return false;
            return true;
        };
        return same(history, other.history) && same(variables, other.variables) &&
               bWarning == other.bWarning && strWarning == other.strWarning && bIgnored == other.bIgnored &&
               lIgnoredPos == other.lIgnoredPos && lIgnoredLength == other.lIgnoredLength;
    }
};

// What one evaluation reports.
struct SOutcome
{
    bool bThrown = false;
    double dValue = 0;
    int iNumber = 0;
    long lPos = 0;
    std::string strMessage;
    std::string strWarning; // empty for none
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
};

// Runs the expression with all its effects on the engine given. After an error dValue keeps its 0,
// so two failed outcomes still compare as equal values.
SOutcome ByEvaluate(COrvaneParser& parser, const std::string& expression)
{
    SOutcome outcome;
    try
    {
        outcome.dValue = parser.Evaluate(expression);
        outcome.strWarning = parser.HasWarning() ? parser.GetWarningMsg() : std::string();
        parser.GetIgnoredInput(outcome.lIgnoredPos, outcome.lIgnoredLength);
    }
    catch (COrvaneParserException& e)
    {
        outcome.bThrown = true;
        outcome.iNumber = e.GetExceptionNumber();
        outcome.lPos = e.GetErrorPos();
        outcome.strMessage = e.GetMessage();
    }
    return outcome;
}

SOutcome WithoutEffects(COrvaneParser& parser, const std::string& expression)
{
    SOutcome outcome;
    // A marker that no evaluation reports: if the engine did not write the warning, the comparison
    // with the twin would show it.
    outcome.strWarning = "not set";
    try
    {
        outcome.dValue = parser.EvaluateWithoutEffects(expression, outcome.strWarning, outcome.lIgnoredPos,
                                                       outcome.lIgnoredLength);
    }
    catch (COrvaneParserException& e)
    {
        outcome.bThrown = true;
        outcome.iNumber = e.GetExceptionNumber();
        outcome.lPos = e.GetErrorPos();
        outcome.strMessage = e.GetMessage();
        outcome.strWarning.clear(); // means nothing after an error
    }
    return outcome;
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// An engine with answers, a variable, a pending warning and ignored input.
void Prepare(COrvaneParser& parser)
{
    parser.Evaluate("x=2");
    parser.Evaluate("10");
    // Comes last so that its warning and its ignored "7" are the pending ones. From here Ans(1) is
    // 1, Ans(2) is 10 and Ans(3) is 2, while Ans(4) asks for an answer that does not exist.
    parser.Evaluate("0^0 7");
}

class WithoutEffectsTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(WithoutEffectsTest, SameOutcomeAsEvaluateAndNothingChanged)
{
    const std::string& expression = GetParam();
    COrvaneParser parser;
    Prepare(parser);
    // Both copies are taken before the preview. The twin receives the real Evaluate, whose effects
    // would spoil a comparison on the first engine; the other copy never sees the expression and
    // shows how the engine should behave afterwards.
    COrvaneParser twin(parser);
    COrvaneParser untouched(parser);
    const SVisibleState before(parser);

    const SOutcome preview = WithoutEffects(parser, expression);
    // Checked for failing expressions too, since an assignment may already have run when the error
    // is found.
    EXPECT_TRUE(SVisibleState(parser) == before) << "the engine's state changed";

    const SOutcome expected = ByEvaluate(twin, expression);
    // Stops here on a mismatch, because the branches below compare fields that have a meaning only
    // if both runs ended the same way.
    ASSERT_EQ(preview.bThrown, expected.bThrown) << preview.strMessage << expected.strMessage;
    if (expected.bThrown)
    {
        EXPECT_EQ(preview.iNumber, expected.iNumber);
        EXPECT_EQ(preview.lPos, expected.lPos);
        EXPECT_EQ(preview.strMessage, expected.strMessage);
    }
    else
    {
        EXPECT_TRUE(SameDouble(preview.dValue, expected.dValue));
        EXPECT_EQ(preview.strWarning, expected.strWarning);
        EXPECT_EQ(preview.lIgnoredPos, expected.lIgnoredPos);
        EXPECT_EQ(preview.lIgnoredLength, expected.lIgnoredLength);
    }

    // What follows reads the state as if there had been no preview.
    for (const char* later : {"x+Ans(1)*100+Ans(3)", "y", "0^0+(y=1)", "1 2"})
    {
        // Both engines get the same lines in the same order, so their histories grow alike. After
        // Prepare the first line gives 2+1*100+2 = 104; an x=5 left behind by the preview would
        // make it 107. The second line notices a y that a preview such as "y=3" left defined.
        const SOutcome a = ByEvaluate(parser, later);
        const SOutcome b = ByEvaluate(untouched, later);
        EXPECT_EQ(a.bThrown, b.bThrown) << later;
        EXPECT_TRUE(SameDouble(a.dValue, b.dValue)) << later;
        EXPECT_EQ(a.strWarning, b.strWarning) << later;
        EXPECT_EQ(a.lIgnoredPos, b.lIgnoredPos) << later;
    }
    // The four lines stored answers and assigned y on both engines, so this compares the states
    // after real changes as well.
    EXPECT_TRUE(SVisibleState(parser) == SVisibleState(untouched));
}

// Each entry runs on the state Prepare leaves, so "x*3+Ans(2)" is 2*3+10 = 16. No expected results
// are listed, as the twin supplies them; a new entry needs only its text.
const std::string kPreviewed[] = {
    // Values, with and without a warning or ignored input of their own.
    "1+2",
    "8/4/2",
    "x*3+Ans(2)",
    "nCp(52,5)",
    "0^0",
    "0^0+0^0 3",
    "2 3 + 4 5",
    "1 000 000",
    "1;2",
    "2+3)",
    "-0",
    "10^400",
    "(-8)^0.5",
    // Assignments, also where the rest fails.
    "x=5",
    "y=3",
    "sin(x=0)+x",
    "x=y=7",
    "(z=4)+undefined",
    "x=1/0",
    "y=2+(x=3)+#",
    "w=0^0+(v=2)*",
    // Errors.
    "",
    "   ",
    "1/0",
    "8/0*2",
    "(2",
    "#",
    "Ans(4)",
    "Ans(0)",
    "pi=3",
    "sum(1,2,3,4)",
    "nCp(2,5)",
    "x(2)",
    Repeat("(", 1001) + "1" + Repeat(")", 1001),
    Repeat("q=", 1001) + "1",
};
INSTANTIATE_TEST_SUITE_P(Expressions, WithoutEffectsTest, ::testing::ValuesIn(kPreviewed));

TEST(WithoutEffects, ReportsItsOwnWarningAndIgnoredInput)
{
    COrvaneParser parser;
    parser.Evaluate("1+1"); // nothing pending
    // Stale contents on purpose: the call has to overwrite all three arguments, also when it has
    // nothing to report.
    std::string strWarning = "old text";
    long lPos = -1;
    long lLength = -1;
    EXPECT_TRUE(SameDouble(parser.EvaluateWithoutEffects("0^0 12", strWarning, lPos, lLength), 1));
    EXPECT_EQ(strWarning, "Warning: 0^0 replaced by 1");
    // Positions count from 0: in "0^0 12" the unused "12" starts at 4 and is 2 long.
    EXPECT_EQ(lPos, 4);
    EXPECT_EQ(lLength, 2);
    // The findings went to the arguments only; the engine still has nothing pending from "1+1".
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_FALSE(parser.GetIgnoredInput(lPos, lLength));

    // The reverse case: the engine now has a warning and ignored input of its own, which the
    // preview of "3" must neither report nor clear.
    parser.Evaluate("0^0 5");
    EXPECT_TRUE(SameDouble(parser.EvaluateWithoutEffects("3", strWarning, lPos, lLength), 3));
    EXPECT_EQ(strWarning, "");
    EXPECT_EQ(lPos, 0);
    EXPECT_EQ(lLength, 0);
    EXPECT_TRUE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");
}

TEST(WithoutEffects, ReadingIsClearedUntilFilled)
{
    COrvaneParser parser;
    std::string strWarning;
    long lPos = 0;
    long lLength = 0;
    // Filled beforehand, so that an empty string afterwards can only come from the call, which
    // throws before there is a reading.
    std::string strReading = "left over";
    EXPECT_THROW(parser.EvaluateWithoutEffects("1/0", strWarning, lPos, lLength, &strReading),
                 CDivisionByZeroException);
    EXPECT_EQ(strReading, "");
}

TEST(WithoutEffects, EveryPreviewOfAnAssignmentStartsFromTheSameVariables)
{
    COrvaneParser parser;
    parser.Evaluate("n=1");
    std::string strWarning;
    long lPos = 0;
    long lLength = 0;
    // Each round gives 1+1 = 2. If a preview kept its assignment, the second round would give 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameDouble(parser.EvaluateWithoutEffects("n=n+1", strWarning, lPos, lLength), 2));
    EXPECT_EQ(parser.GetVariables().at("n"), 1);
    EXPECT_TRUE(SameDouble(parser.Evaluate("n=n+1"), 2));
    // The Evaluate above did store n = 2, so the preview now starts from there and gives 3.
    EXPECT_TRUE(SameDouble(parser.EvaluateWithoutEffects("n=n+1", strWarning, lPos, lLength), 3));
}

// A caller walking the variables (as the window's panels do) keeps valid
// iterators and references through previews that assign, new names included.
TEST(WithoutEffects, IteratorsIntoTheVariablesStayValid)
{
    // Covers an existing name, new names, and assignments followed by an error, where the engine
    // has to undo its work on the way out.
    for (const char* pszPreviewed : {"x=5", "a=x=7", "(x=3)/0", "y=2+(x=3)+#", "sin(q=0)+q"})
    {
        SCOPED_TRACE(pszPreviewed);
        COrvaneParser parser;
        parser.Evaluate("x=1");
        // A reference to the engine's own map, not a copy; a copy would make every check below
        // pass without testing anything.
        const std::map<std::string, double>& variables = parser.GetVariables();
        // Points at "e" at this stage. A leftover "a" from "a=x=7" would sort before it and change
        // begin().
        const auto itFirst = variables.begin();
        const auto itX = variables.find("x");
        const double& dX = itX->second;
        std::string strWarning;
        long lPos = 0;
        long lLength = 0;
        // Whether the expression fails does not matter here; the checks below hold for both
        // endings.
        try
        {
            parser.EvaluateWithoutEffects(pszPreviewed, strWarning, lPos, lLength);
        }
        catch (COrvaneParserException&)
        {
        }
        EXPECT_EQ(variables.size(), 3u); // e, pi and x
        EXPECT_EQ(variables.begin(), itFirst);
        EXPECT_EQ(variables.find("x"), itX);
        // The same address shows that x's node was kept, not erased and inserted again with the
        // old value.
        EXPECT_EQ(&itX->second, &dX);
        EXPECT_EQ(dX, 1);
    }
}

// KeepNewestAnswers(n): the newest n answers stay, in their order; Ans beyond
// them fails as for an answer that never was.
struct SKeepCase
{
    // Counts only the plain numbers; the test adds one answer before them and one after.
    int nEvaluated;
    std::size_t nKept;
};

// Lets GoogleTest print a failing case in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const SKeepCase& c)
{
    return os << c.nEvaluated << " answers, keep " << c.nKept;
}

class KeepNewestAnswersTest : public ::testing::TestWithParam<SKeepCase>
{
};

TEST_P(KeepNewestAnswersTest, DropsTheOldest)
{
    const SKeepCase& c = GetParam();
    COrvaneParser parser;
    // The oldest answer, so the first to be dropped; the variable it sets has to outlive it.
    parser.Evaluate("x=-1");
    for (int i = 1; i <= c.nEvaluated; ++i)
        parser.Evaluate(std::to_string(i));
    // The newest answer, which also leaves the warning pending that is checked after the dropping.
    parser.Evaluate("0^0");
    const int nAnswers = c.nEvaluated + 2;

    parser.KeepNewestAnswers(c.nKept);
    // Keeping more than there is changes nothing: of 12 answers, keep 3 leaves 3 and keep 1000
    // leaves 12. The type is spelled out because the two arguments differ in theirs.
    const std::size_t nLeft = std::min<std::size_t>(nAnswers, c.nKept);
    const std::deque<AnswerItem>& history = parser.GetAnswersHistory();
    ASSERT_EQ(history.size(), nLeft);
    // Newest first: "0^0", then the numbers from the highest down, then "x=-1".
    for (std::size_t k = 0; k < nLeft; ++k)
    {
        // With 10 numbers, k = 1 gives 10, k = 10 gives 1 and k = 11 gives 0, which stands for
        // "x=-1".
        const int iNumber = c.nEvaluated + 1 - static_cast<int>(k);
        const std::string strExpected = k == 0 ? "0^0" : iNumber >= 1 ? std::to_string(iNumber) : "x=-1";
        EXPECT_EQ(history[k].strExpression, strExpected) << k;
    }
    // Nothing else is touched.
    EXPECT_EQ(parser.GetVariables().at("x"), -1);
    EXPECT_TRUE(parser.HasWarning());

    const std::string strBeyond = "Ans(" + std::to_string(nLeft + 1) + ")";
    // The error position expected is the length of the expression, 6 for "Ans(4)".
    EXPECT_ORVANE_ERROR(parser, strBeyond, 6001, static_cast<long>(strBeyond.size()));
    // With nothing kept there is no last answer to read; the check above has then already shown
    // that Ans(1) fails.
    if (nLeft > 0)
    {
        const std::string strLast = "Ans(" + std::to_string(nLeft) + ")";
        EXPECT_TRUE(SameDouble(parser.Evaluate(strLast), history[nLeft - 1].dValue)) << strLast;
    }
}

// Ten numbers make 12 answers, so keep 11 drops just "x=-1", 12 is the exact fit and 13 is one
// more than there are. Zero numbers still leave two answers.
const SKeepCase kKeepCases[] = {
    {10, 3}, {10, 1}, {10, 0}, {10, 11}, {10, 12}, {10, 13}, {10, 1000}, {0, 1}, {0, 0}, {300, 100},
};
INSTANTIATE_TEST_SUITE_P(History, KeepNewestAnswersTest, ::testing::ValuesIn(kKeepCases));

TEST(KeepNewestAnswers, AWindowThatMovesWithTheAnswers)
{
    COrvaneParser parser;
    for (int i = 1; i <= 50; ++i)
    {
        // The first round has no answer to refer to. Later rounds need only Ans(1), which has to
        // survive each dropping for the count to go on.
        EXPECT_TRUE(SameDouble(parser.Evaluate(i == 1 ? "1" : "Ans(1)+1"), i));
        parser.KeepNewestAnswers(5);
        EXPECT_EQ(parser.GetAnswersHistory().size(), std::min(i, 5)) << i;
    }
    EXPECT_ORVANE_ERROR(parser, "Ans(6)", 6001, 6);
    // Answers 50 down to 46 are left, so the fifth newest is 46. The failed Ans(6) before it must
    // not have been stored, or this would read 47.
    EXPECT_TRUE(SameDouble(parser.Evaluate("Ans(5)"), 46));
}

} // namespace

// Engine state across evaluations: the answers history and Ans, the
// variables, the function list, the warning, the version, resets and copies.
#include "EngineTestSupport.h"

#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

using OrvaneTest::kE;
using OrvaneTest::kPi;
using OrvaneTest::SameDouble;

// The order counts, because the tests compare whole vectors. The names run alphabetically with
// case ignored, so Acos stands between abs and Ans; plain byte order would put Acos, Ans, Asin and
// Atan in front of abs. A new function has to be entered at its place in that order.
const std::vector<std::string> kFunctionNames = {
    "abs", "Acos", "Ans",     "Asin", "Atan", "cos",  "cosh", "deg",   "exp", "ln",  "log",  "logn",
    "nAp", "nCp",  "product", "rad",  "sin",  "sinh", "sqrt", "sqrtn", "sum", "tan", "tanh",
};

// Copies the map into a vector of pairs in the map's own order, so that one comparison with a
// literal list checks names, values, order and count together.
std::vector<std::pair<std::string, double>> Variables(COrvaneParser& parser)
{
    return {parser.GetVariables().begin(), parser.GetVariables().end()};
}

// Flattens each AnswerItem to an expression and value pair, front of the deque first. Index 0 of
// the result is therefore the newest answer, the one Ans(1) reads.
std::vector<std::pair<std::string, double>> History(COrvaneParser& parser)
{
    std::vector<std::pair<std::string, double>> out;
    for (const AnswerItem& item : parser.GetAnswersHistory())
        out.emplace_back(item.strExpression, item.dValue);
    return out;
}

using Pairs = std::vector<std::pair<std::string, double>>;

// Copy-constructible, not assignable, destroyed through a virtual destructor.
static_assert(std::is_copy_constructible_v<COrvaneParser>);
static_assert(!std::is_copy_assignable_v<COrvaneParser>);
static_assert(std::has_virtual_destructor_v<COrvaneParser>);
static_assert(std::is_copy_constructible_v<AnswerItem> && std::is_copy_assignable_v<AnswerItem>);

// The two constants are entries of the same map that assignments write to, which is why later
// tests count them: an engine with nothing assigned has 2 variables, not 0.
TEST(NewEngine, StartingState)
{
    COrvaneParser parser;
    EXPECT_EQ(std::vector<std::string>(parser.GetFunctions().begin(), parser.GetFunctions().end()),
              kFunctionNames);
    const Pairs variables = Variables(parser);
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0].first, "e");
    EXPECT_TRUE(SameDouble(variables[0].second, kE));
    EXPECT_EQ(variables[1].first, "pi");
    EXPECT_TRUE(SameDouble(variables[1].second, kPi));
    EXPECT_TRUE(parser.GetAnswersHistory().empty());
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "");
    EXPECT_EQ(parser.GetVersion(), "3.0");
}

TEST(History, NewestFirstWithTheWholeText)
{
    COrvaneParser parser;
    EXPECT_EQ(parser.Evaluate("1+1"), 2);
    EXPECT_EQ(parser.Evaluate("2*3"), 6);
    EXPECT_EQ(History(parser), (Pairs{{"2*3", 6}, {"1+1", 2}}));
    // Ans counts back from the newest entry: Ans(1) is 6 and Ans(2) is 2, so the result is 6*10+2
    // = 62.
    EXPECT_EQ(parser.Evaluate("Ans(1)*10+Ans(2)"), 62);
    // The evaluation above has itself become an entry, so the history now reads 62, 6, 2 and the
    // answer of 1+1 has moved from Ans(2) to Ans(3).
    EXPECT_EQ(parser.Evaluate("Ans(3)"), 2);

    // The text as passed, also the part that was never read.
    EXPECT_EQ(parser.Evaluate("2x"), 2);
    // Evaluation ends at the unmatched parenthesis and still succeeds with 2; the $ behind it
    // would be an unexpected character if it were read.
    EXPECT_EQ(parser.Evaluate(" 2)$ "), 2);
    EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, " 2)$ ");
    EXPECT_EQ(parser.GetAnswersHistory()[1].strExpression, "2x");
    EXPECT_EQ(parser.GetAnswersHistory().size(), 6u);

    // Every byte, past an end character too.
    const std::string withNul("4\0#", 3);
    // The explicit length of 3 keeps the bytes behind the NUL in the string. The NUL ends the
    // reading, so the # raises no error, yet the stored text must hold all three bytes.
    EXPECT_EQ(parser.Evaluate(withNul), 4);
    EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, withNul);
}

// The texts fail at different stages: in arithmetic, on a missing parenthesis, on a bad character,
// on an unknown name, inside a function call, and on empty input. An answer may be stored only
// once the whole evaluation has succeeded, so the single entry from "5" must survive each of them
// unchanged.
TEST(History, FailedEvaluationAddsNothing)
{
    COrvaneParser parser;
    parser.Evaluate("5");
    const Pairs before = History(parser);
    for (const char* failing : {"1/0", "(2", "#", "E", "Ans(7)", "sum(1,2,3,4)", ""})
    {
        EXPECT_THROW(parser.Evaluate(failing), COrvaneParserException) << failing;
        EXPECT_EQ(History(parser), before) << failing;
    }
}

// Each round reads the answer of the round before and then becomes the newest one: 10, 11, 12 and
// so on up to 15. The first entry and five rounds make the 6 entries checked at the end.
TEST(History, AnsGrowsByOneEachTime)
{
    COrvaneParser parser;
    parser.Evaluate("10");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(parser.Evaluate("Ans(1)+1"), 10 + i);
    EXPECT_EQ(parser.GetAnswersHistory().size(), 6u);
}

// The last two macro arguments are the error number and the position. The position of a failed
// call includes the token after the argument: "Ans(1)" fails at 6, behind its closing parenthesis.
// Failures add no answer, so the history grows here only through the two evaluations that succeed.
TEST(History, AnsErrorsInTheirOrder)
{
    COrvaneParser parser;
    EXPECT_ORVANE_ERROR(parser, "Ans(1)", 6001, 6);
    parser.Evaluate("4");
    EXPECT_ORVANE_ERROR(parser, "Ans(2)", 6001, 6);
    // This success adds a second entry, so from here on Ans(2) would be found. That is what lets
    // Ans(2.5) below show which test comes first.
    EXPECT_EQ(parser.Evaluate("Ans(1)"), 4);
    EXPECT_ORVANE_ERROR(parser, "Ans(0)", 6002, 6);
    EXPECT_ORVANE_ERROR(parser, "Ans(-3)", 6002, 7);
    EXPECT_ORVANE_ERROR(parser, "Ans(0.5)", 6002, 8); // n - 1 below 0 comes first
    EXPECT_ORVANE_ERROR(parser, "Ans(-1.5)", 6002, 9);
    EXPECT_ORVANE_ERROR(parser, "Ans(1.5)", 6003, 8);
    EXPECT_ORVANE_ERROR(parser, "Ans(2.5)", 6003, 8); // not whole before not found
    // The square root of a negative number has no real value, and such an argument counts as not
    // whole.
    EXPECT_ORVANE_ERROR(parser, "Ans((-8)^0.5)", 6003, 13);
    // 10^400 is beyond the range of a double. The argument is reported as an answer that was not
    // found, not as one that is not whole.
    EXPECT_ORVANE_ERROR(parser, "Ans(10^400)", 6001, 11);
    EXPECT_ORVANE_ERROR(parser, "Ans(1) + Ans(9", 6001, 14); // the call fails before its ) is tested
    // The entry exists, so the call itself succeeds and the missing parenthesis is reported. In
    // the line above, the failed lookup came first and hid the same omission.
    EXPECT_ORVANE_ERROR(parser, "Ans(1", 1003, 5);
    const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(parser, "Ans(5)");
    EXPECT_EQ(failure.strMessage, "The answer requested was not found");
}

// Resetting an empty history, whether new or just cleared, must do no harm. Afterwards Ans(1)
// fails as on a new engine, while the variables stay.
TEST(History, ResetAnswersHistory)
{
    COrvaneParser parser;
    parser.ResetAnswersHistory();
    EXPECT_TRUE(parser.GetAnswersHistory().empty());
    parser.Evaluate("1");
    parser.Evaluate("2");
    parser.ResetAnswersHistory();
    EXPECT_TRUE(parser.GetAnswersHistory().empty());
    parser.ResetAnswersHistory();
    EXPECT_TRUE(parser.GetAnswersHistory().empty());
    EXPECT_ORVANE_ERROR(parser, "Ans(1)", 6001, 6);
    EXPECT_EQ(Variables(parser).size(), 2u);
}

// The references are taken before the evaluation and must show its effects, so the getters have to
// hand out the engine's own collections. Returning a copy, or replacing the container object,
// would break callers that hold on to a reference.
TEST(History, ReferencesFollowTheCollections)
{
    COrvaneParser parser;
    const std::deque<AnswerItem>& history = parser.GetAnswersHistory();
    const std::map<std::string, double>& variables = parser.GetVariables();
    parser.Evaluate("q=3");
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(variables.count("q"), 1u);
    EXPECT_EQ(&history, &parser.GetAnswersHistory());
    EXPECT_EQ(&variables, &parser.GetVariables());
}

TEST(Variables, AssignmentsAndResets)
{
    COrvaneParser parser;
    EXPECT_EQ(parser.Evaluate("a=1"), 1);
    EXPECT_EQ(parser.Evaluate("Z=2"), 2);
    EXPECT_EQ(Variables(parser), (Pairs{{"Z", 2}, {"a", 1}, {"e", kE}, {"pi", kPi}})); // byte order
    // The right side is worked out with the old value before the name is stored again: 1+10 = 11.
    EXPECT_EQ(parser.Evaluate("a=a+10"), 11);
    EXPECT_EQ(parser.GetVariables().at("a"), 11);
    EXPECT_EQ(parser.GetVariables().size(), 4u); // one entry per name

    // A reset drops a and Z but puts e and pi back; a plain clear of the map would lose the
    // constants.
    parser.ResetVariables();
    EXPECT_EQ(Variables(parser), (Pairs{{"e", kE}, {"pi", kPi}}));
    EXPECT_ORVANE_ERROR(parser, "a", 5003, 1);
    parser.ResetVariables();
    EXPECT_EQ(Variables(parser), (Pairs{{"e", kE}, {"pi", kPi}}));
}

// An assignment takes effect as soon as its own right side is done, not at the end of the
// evaluation. In "(x=5)+y" x is stored before y turns out to be undefined, and no rollback
// follows.
TEST(Variables, FailedEvaluationKeepsEarlierAssignments)
{
    COrvaneParser parser;
    const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(parser, "(x=5)+y");
    ASSERT_TRUE(failure.bThrown);
    EXPECT_EQ(failure.iNumber, 5003);
    EXPECT_EQ(failure.lPos, 7);
    EXPECT_EQ(failure.strMessage, "Undefined variable 'y'");
    EXPECT_EQ(parser.GetVariables().at("x"), 5);
    EXPECT_EQ(parser.GetVariables().count("y"), 0u);
    EXPECT_TRUE(parser.GetAnswersHistory().empty());

    // An assignment whose right side fails assigns nothing.
    EXPECT_ORVANE_ERROR(parser, "w=1/0", 2001, 5);
    // The second = after the 1 is met while the right side of x is still being read, at position
    // 6. Neither x nor w has been stored by then, so x keeps its 5.
    EXPECT_ORVANE_ERROR(parser, "w=x=1=2", 5002, 6);
    EXPECT_EQ(parser.GetVariables().count("w"), 0u);
    EXPECT_EQ(parser.GetVariables().at("x"), 5);
    // Reading a variable never creates one.
    EXPECT_ORVANE_ERROR(parser, "v+1", 5003, 2);
    EXPECT_EQ(parser.GetVariables().count("v"), 0u);
}

// Two resets in a row must not add the names a second time, and the functions must still be
// callable afterwards.
TEST(Functions, ResetRestoresTheSameList)
{
    COrvaneParser parser;
    parser.ResetFunctions();
    parser.ResetFunctions();
    EXPECT_EQ(std::vector<std::string>(parser.GetFunctions().begin(), parser.GetFunctions().end()),
              kFunctionNames);
    EXPECT_EQ(parser.Evaluate("abs(-3)"), 3);
}

TEST(Warning, ZeroToTheZero)
{
    COrvaneParser parser;
    EXPECT_TRUE(SameDouble(parser.Evaluate("0^0"), 1));
    EXPECT_TRUE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");

    // The warning belongs to the latest evaluation only: the next one clears both the flag and the
    // text.
    EXPECT_TRUE(SameDouble(parser.Evaluate("1+1"), 2));
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "");

    // One pending warning however many, and however much follows.
    EXPECT_TRUE(SameDouble(parser.Evaluate("0^0+0^0"), 2));
    EXPECT_TRUE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");
    // Negative zero counts as zero in base and exponent, so the power is replaced by 1 and the
    // result is 1*5+0 = 5.
    EXPECT_TRUE(SameDouble(parser.Evaluate("(-0)^(-0)*5+sin(0)"), 5));
    EXPECT_TRUE(parser.HasWarning());

    // 0^(0^0) is 0^1: the value is 0, the warning stays.
    EXPECT_TRUE(SameDouble(parser.Evaluate("0^0^0"), 0));
    EXPECT_TRUE(parser.HasWarning());

    EXPECT_TRUE(SameDouble(parser.Evaluate("0^2"), 0));
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_TRUE(SameDouble(parser.Evaluate("2^0"), 1));
    EXPECT_FALSE(parser.HasWarning());

    // A failed evaluation keeps the warning it set before the error...
    EXPECT_ORVANE_ERROR(parser, "0^0+1/0", 2001, 7);
    EXPECT_TRUE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1");
    // ...and one that set none clears it.
    EXPECT_ORVANE_ERROR(parser, "1/0", 2001, 3);
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "");
}

// The text passed in is loaded but not evaluated, so the history keeps just the entry from "0^0".
TEST(Warning, ResetParserMembersClearsIt)
{
    COrvaneParser parser;
    parser.Evaluate("0^0");
    parser.ResetParserMembers("anything");
    EXPECT_FALSE(parser.HasWarning());
    EXPECT_EQ(parser.GetWarningMsg(), "");
    EXPECT_EQ(parser.GetAnswersHistory().size(), 1u);
}

// Both engines start with three answers. The copy then evaluates three more texts and the original
// two, which gives the 6 and 5 entries checked below.
TEST(Copy, IndependentEnginesWithTheSameState)
{
    COrvaneParser original;
    original.Evaluate("x=1");
    original.Evaluate("2*3");
    original.Evaluate("0^0");
    original.ResetFunctions();

    COrvaneParser copy(original);
    EXPECT_EQ(History(copy), History(original));
    EXPECT_EQ(Variables(copy), Variables(original));
    EXPECT_EQ(std::vector<std::string>(copy.GetFunctions().begin(), copy.GetFunctions().end()),
              kFunctionNames);
    EXPECT_TRUE(copy.HasWarning()); // the transient state is copied too
    EXPECT_EQ(copy.GetWarningMsg(), "Warning: 0^0 replaced by 1");
    EXPECT_EQ(copy.GetVersion(), "3.0");
    EXPECT_NE(&copy.GetAnswersHistory(), &original.GetAnswersHistory());

    EXPECT_EQ(copy.Evaluate("y=2"), 2);
    EXPECT_EQ(original.GetVariables().count("y"), 0u);
    EXPECT_EQ(original.Evaluate("z=3"), 3);
    EXPECT_EQ(copy.GetVariables().count("z"), 0u);
    EXPECT_EQ(copy.Evaluate("x=x+10"), 11);
    EXPECT_EQ(original.GetVariables().at("x"), 1);

    // The same text gives different answers because each engine looks in its own history: the copy
    // last computed x=x+10, the original z=3.
    EXPECT_EQ(copy.Evaluate("Ans(1)"), 11);
    EXPECT_EQ(original.Evaluate("Ans(1)"), 3);
    EXPECT_EQ(copy.GetAnswersHistory().size(), 6u);
    EXPECT_EQ(original.GetAnswersHistory().size(), 5u);

    copy.ResetAnswersHistory();
    copy.ResetVariables();
    EXPECT_EQ(original.GetAnswersHistory().size(), 5u);
    // These are e, pi, x and z; the resets on the copy must not reach them.
    EXPECT_EQ(original.GetVariables().size(), 4u);

    // A copy of a copy, after the original is gone.
    auto* heapCopy = new COrvaneParser(original);
    COrvaneParser second(*heapCopy);
    delete heapCopy;
    EXPECT_EQ(second.Evaluate("x+z+Ans(1)"), 1 + 3 + 3);
}

TEST(Engines, SeparateObjectsShareNothing)
{
    COrvaneParser first;
    COrvaneParser second;
    first.Evaluate("k=4");
    first.Evaluate("0^0");
    EXPECT_ORVANE_ERROR(second, "k", 5003, 1);
    EXPECT_FALSE(second.HasWarning());
    EXPECT_TRUE(second.GetAnswersHistory().empty());
    EXPECT_TRUE(first.HasWarning());
}

TEST(Engines, ObjectsOnSeparateThreads)
{
    // The library keeps no state outside its objects.
    struct
    {
        const char* expression;
        double value; // or the error number, when error is set
        bool error;
    } const cases[] = {
        {"1.25*4", 5, false}, {"x=0.1+0.2", 0.1 + 0.2, false},
        {"1/0", 2001, true},  {"nCp(52,5)", 2598960, false},
        {"0^0", 1, false},    {"12345.678", 12345.678, false},
        {"E", 5003, true},    {"2#", 1001, true},
    };
    // One counter per thread. Each thread writes only its own element, so no lock is needed.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The index is captured by value because the loop goes on changing t while the thread
        // runs. The cases and counters are captured by reference and outlive the threads, which
        // are joined below.
        threads.emplace_back(
            [&, t]
            {
                COrvaneParser parser;
                for (int round = 0; round < 2000; ++round)
                {
                    for (const auto& c : cases)
                    {
                        try
                        {
                            const double value = parser.Evaluate(c.expression);
                            // Counts a failure when an error was expected but a value came back,
                            // or when the value is off by more than 1e-9.
                            failures[t] += c.error || std::abs(value - c.value) > 1e-9;
                        }
                        catch (COrvaneParserException& e)
                        {
                            // The reverse check: a failure is an error where a value was expected,
                            // or one with another number. For "1/0" the value field holds 2001,
                            // which a double represents exactly.
                            failures[t] += !c.error || static_cast<double>(e.GetExceptionNumber()) != c.value;
                        }
                    }
                    // Five of the eight cases succeed, so without this reset the history would
                    // reach 10000 entries per thread.
                    parser.ResetAnswersHistory();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins, when no thread can still be writing to the counters.
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace

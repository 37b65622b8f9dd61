// A failure that is not one of the engine's errors, here memory exhaustion
// while an assignment creates its variable, reaches the caller as the unknown
// error 9009 at position 0; in an evaluation without effects it also leaves
// nothing changed. The program's own operator new fails once on request; the
// library's allocations come here too.
#include "EngineTestSupport.h"

#include <cstdlib>
#include <map>
#include <new>

namespace
{

// Size of the allocation to refuse once; 0 when disarmed.
std::size_t s_nFailSize = 0;
// Or the allocation to refuse once, counted among all from 1; 0 when disarmed.
long s_lFailCountdown = 0;

} // namespace

void* operator new(std::size_t size)
{
    if ((s_nFailSize != 0 && size == s_nFailSize) || (s_lFailCountdown != 0 && --s_lFailCountdown == 0))
    {
        s_nFailSize = 0;
        s_lFailCountdown = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

TEST(UnknownFailure, BecomesError9009AtPositionZero)
{
    COrvaneParser parser;
    parser.Evaluate("1");
    // The node that a new entry of the variables map needs.
    s_nFailSize = sizeof(std::_Rb_tree_node<std::pair<const std::string, double>>);
    bool bCaught = false;
    try
    {
        parser.Evaluate("1+(fresh=2)");
    }
    catch (CParserException& e)
    {
        bCaught = true;
        EXPECT_EQ(e.GetExceptionNumber(), COrvaneParserException::ERR_UNKNOWN);
        EXPECT_EQ(e.GetErrorPos(), 0);
        EXPECT_EQ(e.GetMessage(), "Unknown exception");
        EXPECT_NE(dynamic_cast<CUnknownException*>(&e), nullptr);
    }
    catch (...)
    {
        ADD_FAILURE() << "not an error of the engine";
        bCaught = true;
    }
    const bool bArmed = s_nFailSize != 0;
    s_nFailSize = 0;
    ASSERT_FALSE(bArmed) << "the assignment made no allocation of the expected size";
    EXPECT_TRUE(bCaught);
    EXPECT_EQ(parser.GetVariables().count("fresh"), 0u);
    EXPECT_EQ(parser.GetAnswersHistory().size(), 1u);

    // The engine goes on as before.
    EXPECT_EQ(parser.Evaluate("fresh=2"), 2);
    EXPECT_EQ(parser.GetVariables().at("fresh"), 2);
}

// Each allocation of an evaluation without effects fails in turn: the error
// is 9009 at position 0, and the history, the variables, the warning and the
// ignored input stay as the last Evaluate left them.
TEST(UnknownFailure, WithoutEffectsChangesNothingWhereverItFails)
{
    for (const std::string expression :
         {"y=2+(x=3)*Ans(1)+0^0 5", "1+0^0 5 6", "sin(long_variable_name=0)+long_variable_name"})
    {
        bool bCompleted = false;
        for (long lFailing = 1; !bCompleted && lFailing < 1000; ++lFailing)
        {
            COrvaneParser parser;
            parser.Evaluate("x=1");
            parser.Evaluate("0^0 9"); // a warning and ignored input pending
            COrvaneParser twin(parser);
            std::string strWarning(64, ' '); // room enough: no allocation of the test's own
            long lPos = -1;
            long lLength = -1;
            bool bUnknown = false;

            s_lFailCountdown = lFailing;
            try
            {
                parser.EvaluateWithoutEffects(expression, strWarning, lPos, lLength);
            }
            catch (CUnknownException& e)
            {
                bUnknown = e.GetErrorPos() == 0;
            }
            catch (...)
            {
                ADD_FAILURE() << expression << ", allocation " << lFailing << ": not error 9009";
            }
            bCompleted = s_lFailCountdown != 0;
            s_lFailCountdown = 0;
            EXPECT_EQ(bUnknown, !bCompleted) << expression << ", allocation " << lFailing;

            EXPECT_EQ(parser.GetVariables(), twin.GetVariables())
                << expression << ", allocation " << lFailing;
            ASSERT_EQ(parser.GetAnswersHistory().size(), twin.GetAnswersHistory().size());
            EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, "0^0 9");
            EXPECT_TRUE(parser.HasWarning()) << expression << ", allocation " << lFailing;
            EXPECT_EQ(parser.GetWarningMsg(), "Warning: 0^0 replaced by 1")
                << expression << ", allocation " << lFailing;
            long lIgnoredPos = -1;
            long lIgnoredLength = -1;
            EXPECT_TRUE(parser.GetIgnoredInput(lIgnoredPos, lIgnoredLength));
            EXPECT_EQ(lIgnoredPos, 4);
            EXPECT_EQ(lIgnoredLength, 1);
            // Later evaluations go on as on the twin.
            EXPECT_EQ(parser.Evaluate("x+Ans(1)"), twin.Evaluate("x+Ans(1)"));
        }
        EXPECT_TRUE(bCompleted) << expression;
    }
}

} // namespace

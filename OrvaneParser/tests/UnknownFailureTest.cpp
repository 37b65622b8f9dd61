// A failure that is not one of the engine's errors, here memory exhaustion
// while an assignment creates its variable, reaches the caller as the unknown
// error 9009 at position 0. The program's own operator new fails once on
// request; the library's allocations come here too.
#include "EngineTestSupport.h"

#include <cstdlib>
#include <map>
#include <new>

namespace
{

// Size of the allocation to refuse once; 0 when disarmed.
std::size_t s_nFailSize = 0;

} // namespace

void* operator new(std::size_t size)
{
    if (s_nFailSize != 0 && size == s_nFailSize)
    {
        s_nFailSize = 0;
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

} // namespace

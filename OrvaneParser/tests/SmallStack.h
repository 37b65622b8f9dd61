// Deep and long inputs evaluated on a thread with a small stack, for the
// suites that check how deep the engine reads and how long a chain it takes.
#ifndef ORVANEPARSER_TESTS_SMALLSTACK_H
#define ORVANEPARSER_TESTS_SMALLSTACK_H

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_TEST_ASAN 1
#endif
#endif

namespace OrvaneTest
{

// 512 KiB: the default of secondary threads on some platforms, and what
// thread pools often give; the optimised library must evaluate and read
// kMaxDepth levels of nesting in it. The frames of the sanitizer build and of
// an unoptimised build are several times larger.
#if defined(ORVANE_TEST_ASAN) || !defined(__OPTIMIZE__)
inline constexpr std::size_t kStackSize = 8u << 20;
#else
inline constexpr std::size_t kStackSize = 512u << 10;
#endif

// The deepest nesting the engine reads, and the length of the flat chains.
inline constexpr int kMaxDepth = 1000;
inline constexpr int kMillion = 1000000;

// Runs body on a fresh thread whose stack is kStackSize bytes; an exception
// that escapes the body is rethrown here.
inline void RunOnSmallStack(const std::function<void()>& body)
{
    struct SContext
    {
        const std::function<void()>* pBody;
        std::exception_ptr error;
    } context{&body, nullptr};

    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kStackSize), 0);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attr,
        [](void* p) -> void*
        {
            auto* c = static_cast<SContext*>(p);
            try
            {
                (*c->pBody)();
            }
            catch (...)
            {
                c->error = std::current_exception();
            }
            return nullptr;
        },
        &context);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(created, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    if (context.error)
        std::rethrow_exception(context.error);
}

} // namespace OrvaneTest

#endif // ORVANEPARSER_TESTS_SMALLSTACK_H

// The engine's private state, for the tests that look inside the tokenizer.
// Only tests include this header, and they link the static twin of the
// library, which has the private member functions that the shared library
// keeps hidden.
//
// The public header befriends nothing. The members are reached through
// explicit template instantiation, whose arguments may name private members
// (access is not checked there): each instantiation below defines a friend
// function that hands out one member pointer.
#ifndef ORVANEPARSER_TESTS_ENGINEINTERNALS_H
#define ORVANEPARSER_TESTS_ENGINEINTERNALS_H

#include <OrvaneParser/OrvaneParser.h>

#include <string>

namespace OrvaneTest
{

template <typename T> using MemberPointer = T COrvaneParser::*;

template <typename Tag, typename Tag::Type pMember> struct SExposeMember
{
    friend typename Tag::Type MemberOf(Tag) { return pMember; }
};

#define ORVANE_TEST_EXPOSE(TagName, MemberType, member)                                                      \
    struct TagName                                                                                           \
    {                                                                                                        \
        using Type = MemberPointer<MemberType>;                                                              \
        friend Type MemberOf(TagName);                                                                       \
    };                                                                                                       \
    template struct SExposeMember<TagName, &COrvaneParser::member>

ORVANE_TEST_EXPOSE(SGetToken, TokenValue(), GetToken);
ORVANE_TEST_EXPOSE(SStepIndexForward, bool(), StepIndexForward);
ORVANE_TEST_EXPOSE(SCurrTok, TokenValue, m_CurrTok);
ORVANE_TEST_EXPOSE(SIndex, long, m_lIndex);
ORVANE_TEST_EXPOSE(SEndOfExpression, bool, m_bEndOfExpression);
ORVANE_TEST_EXPOSE(SNumberValue, double, m_dNumberValue);
ORVANE_TEST_EXPOSE(SName, std::string, m_strName);
ORVANE_TEST_EXPOSE(SExpression, std::string, m_strExpression);

#undef ORVANE_TEST_EXPOSE

// The tokenizer's calls and state on one engine.
class CEngineInternals
{
public:
    explicit CEngineInternals(COrvaneParser& parser) : m_parser(parser) {}

    TokenValue GetToken() { return (m_parser.*MemberOf(SGetToken{}))(); }
    bool StepIndexForward() { return (m_parser.*MemberOf(SStepIndexForward{}))(); }

    TokenValue CurrentToken() const { return m_parser.*MemberOf(SCurrTok{}); }
    long Index() const { return m_parser.*MemberOf(SIndex{}); }
    bool AtEnd() const { return m_parser.*MemberOf(SEndOfExpression{}); }
    double NumberValue() const { return m_parser.*MemberOf(SNumberValue{}); }
    const std::string& Name() const { return m_parser.*MemberOf(SName{}); }
    const std::string& Expression() const { return m_parser.*MemberOf(SExpression{}); }

    // Poisons the transient state so that a reset is seen to happen.
    void Scribble()
    {
        m_parser.*MemberOf(SCurrTok{}) = TOKEN_NAME;
        m_parser.*MemberOf(SIndex{}) = 77;
        m_parser.*MemberOf(SEndOfExpression{}) = true;
        m_parser.*MemberOf(SNumberValue{}) = 5.5;
        m_parser.*MemberOf(SName{}) = "junk";
    }

private:
    COrvaneParser& m_parser;
};

} // namespace OrvaneTest

#endif // ORVANEPARSER_TESTS_ENGINEINTERNALS_H

// The check that a compiled expression gives what Evaluate gives.
#ifndef ORVANEPARSER_TESTS_COMPILEDSUPPORT_H
#define ORVANEPARSER_TESTS_COMPILEDSUPPORT_H

#include "EngineTestSupport.h"

#include <OrvaneParser/OrvaneParser.h>

#include <gtest/gtest.h>

#include <string>

namespace OrvaneTest
{

// What one evaluation gives, by whichever road.
struct SOutcome
{
    // Stays 0 when the evaluation throws, because the assignment is then never reached.
    double dValue = 0;
    SEngineError error;
    bool bWarning = false;
    std::string strWarning;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
};

// The warning and the ignored range are read from the parser after the call, even when it threw,
// so they must be fetched before that parser evaluates anything else.
inline SOutcome ByEvaluate(COrvaneParser& parser, const std::string& text)
{
    SOutcome outcome;
    CatchEngineError(outcome.error, [&] { outcome.dValue = parser.Evaluate(text); });
    outcome.bWarning = parser.HasWarning();
    outcome.strWarning = parser.GetWarningMsg();
    parser.GetIgnoredInput(outcome.lIgnoredPos, outcome.lIgnoredLength);
    return outcome;
}

// Takes no text or variables: the expression already carries its text and works on the variables
// of the parser it was compiled with.
inline SOutcome ByExpression(COrvaneExpression& expression)
{
    SOutcome outcome;
    CatchEngineError(outcome.error, [&] { outcome.dValue = expression.Evaluate(); });
    outcome.bWarning = expression.HasWarning();
    outcome.strWarning = expression.GetWarningMsg();
    expression.GetIgnoredInput(outcome.lIgnoredPos, outcome.lIgnoredLength);
    return outcome;
}

// The compiled expression gives what Evaluate gives on a copy of the parser,
// and leaves the parser's variables as the copy's.
inline ::testing::AssertionResult SameAsEvaluate(COrvaneParser& parser, COrvaneExpression& expression)
{
    // Copied before either run, so both start from the same variables and answers. Were the copy
    // made after the compiled run, a variable changed by the expression would give the reference a
    // different start.
    COrvaneParser reference(parser);
    const SOutcome expected = ByEvaluate(reference, expression.GetExpression());
    // This run acts on the caller's own parser, so its effects on the variables remain after the
    // check, while those of the reference vanish with the copy.
    const SOutcome actual = ByExpression(expression);
    const std::string text = OrvaneTest::Printable(expression.GetExpression());
    // Both runs must agree on whether they threw as well as on number, position and message, so an
    // error on one side only fails here.
    if (expected.error.bThrown != actual.error.bThrown || expected.error.iNumber != actual.error.iNumber ||
        expected.error.lPos != actual.error.lPos || expected.error.strMessage != actual.error.strMessage)
        return ::testing::AssertionFailure()
               << text << ": error " << actual.error.iNumber << " at " << actual.error.lPos << " ("
               << actual.error.strMessage << "), expected " << expected.error.iNumber << " at "
               << expected.error.lPos << " (" << expected.error.strMessage << ")";
    // Past the test above, both runs threw or neither did. After an error, the value, warning and
    // ignored range are not compared.
    if (!expected.error.bThrown)
    {
        if (const auto same = SameDouble(actual.dValue, expected.dValue); !same)
            return ::testing::AssertionFailure() << text << ": " << same.message();
        if (expected.bWarning != actual.bWarning || expected.strWarning != actual.strWarning)
            return ::testing::AssertionFailure() << text << ": warning '" << actual.strWarning
                                                 << "', expected '" << expected.strWarning << "'";
        if (expected.lIgnoredPos != actual.lIgnoredPos || expected.lIgnoredLength != actual.lIgnoredLength)
            return ::testing::AssertionFailure()
                   << text << ": ignored " << actual.lIgnoredPos << "+" << actual.lIgnoredLength
                   << ", expected " << expected.lIgnoredPos << "+" << expected.lIgnoredLength;
    }
    // Compared after an error too, so variables changed before the throw must also match.
    const auto& expectedVariables = reference.GetVariables();
    const auto& actualVariables = parser.GetVariables();
    // Equal sizes let the loop below advance itExpected without testing it against its own end.
    if (expectedVariables.size() != actualVariables.size())
        return ::testing::AssertionFailure() << text << ": " << actualVariables.size()
                                             << " variables, expected " << expectedVariables.size();
    // Both maps are sorted by name, so equal maps pair up step by step. With a, e, pi against b,
    // e, pi, the first step already fails, on a.
    for (auto it = actualVariables.begin(), itExpected = expectedVariables.begin();
         it != actualVariables.end(); ++it, ++itExpected)
        if (it->first != itExpected->first || !SameDouble(it->second, itExpected->second))
            return ::testing::AssertionFailure() << text << ": variable " << it->first << " differs";
    return ::testing::AssertionSuccess();
}

} // namespace OrvaneTest

#endif // ORVANEPARSER_TESTS_COMPILEDSUPPORT_H

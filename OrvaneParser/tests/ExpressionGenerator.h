// Random expressions of the whole language, for the suites that compare
// two ways of evaluating or reading them.
#ifndef ORVANEPARSER_TESTS_EXPRESSIONGENERATOR_H
#define ORVANEPARSER_TESTS_EXPRESSIONGENERATOR_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace OrvaneTest
{

// Random expressions of the whole language: numbers in their written forms,
// names (some undefined), calls, assignments, parentheses, signs, postfix
// operators, every infix operator, blanks, passed-over numbers and ignored
// tails, nested a few levels. Most of them have a value; the rest fail in
// every way the grammar can.
class CExpressionGenerator
{
public:
    explicit CExpressionGenerator(std::uint32_t uSeed) : m_random(uSeed) {}

    std::string Next()
    {
        m_str.clear();
        Sum(3);
        if (Chance(8))
            Tail();
        return m_str;
    }

private:
    bool Chance(int iPercent) { return static_cast<int>(m_random() % 100) < iPercent; }
    template <std::size_t N> const char* Pick(const char* const (&apsz)[N]) { return apsz[m_random() % N]; }

    void Blank()
    {
        if (Chance(15))
            m_str += Chance(80) ? " " : "\t ";
    }

    void Sum(int iDepth)
    {
        static const char* const kOperators[] = {"+", "-", "*", "/", "^", "%", "*", "+", "-"};
        Unit(iDepth);
        const int iOperators = static_cast<int>(m_random() % 4);
        for (int i = 0; i < iOperators; ++i)
        {
            Blank();
            m_str += Pick(kOperators);
            Blank();
            Unit(iDepth);
        }
    }

    void Unit(int iDepth)
    {
        while (Chance(15))
        {
            m_str += Chance(70) ? "-" : "+";
            Blank();
        }
        Core(iDepth);
        while (Chance(8))
        {
            static const char* const kPostfix[] = {"!", "\xB0", " 7", "\xB0", " 7"};
            m_str += Pick(kPostfix);
        }
    }

    void Core(int iDepth)
    {
        static const char* const kNumbers[] = {"0",   "1",   "2",    "3",   "4",   "5",  "10",  "0.5",
                                               ".25", "007", "2.50", "1.5", "100", "3.", "0.1", "12345.678"};
        static const char* const kNames[] = {"x", "y", "pi", "e", "Pi", "x", "y", "z"}; // z may be undefined
        static const char* const kNameLike[] = {"x", "y", "z"};
        static const char* const kOneArgument[] = {"abs",  "sin", "cos", "sqrt", "ln", "exp",
                                                   "tanh", "deg", "rad", "Atan", "log"};
        static const char* const kTwoArguments[] = {"nCp", "nAp", "logn", "sqrtn"};
        const int iKind = iDepth > 0 ? static_cast<int>(m_random() % 100) : 0;
        if (iKind < 65)
            m_str += Chance(75) ? Pick(kNumbers) : Pick(kNames);
        else if (iKind < 77)
        {
            m_str += '(';
            Blank();
            Sum(iDepth - 1);
            Blank();
            if (!Chance(2))
                m_str += ')';
        }
        else if (iKind < 85)
        {
            m_str += Pick(kOneArgument);
            m_str += '(';
            Sum(iDepth - 1);
            m_str += ')';
        }
        else if (iKind < 88)
        {
            m_str += Pick(kTwoArguments);
            m_str += '(';
            Sum(iDepth - 1);
            m_str += ',';
            Blank();
            Sum(iDepth - 1);
            m_str += ')';
        }
        else if (iKind < 92)
        {
            m_str += "Ans(";
            m_str += std::to_string(1 + m_random() % 4); // Ans(4) does not exist
            m_str += ')';
        }
        else
        {
            m_str += Pick(kNameLike);
            Blank();
            m_str += '=';
            Blank();
            Sum(iDepth - 1);
        }
    }

    // Text after a complete expression, mostly passed over.
    void Tail()
    {
        static const char* const kTails[] = {" 5", ")", " 2 3", ";x=7", "x", "(1)", "#", "=2", ",1"};
        m_str += Pick(kTails);
    }

    std::mt19937 m_random;
    std::string m_str;
};

} // namespace OrvaneTest

#endif // ORVANEPARSER_TESTS_EXPRESSIONGENERATOR_H

// Compiled expressions: a text read once, evaluated many times.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <string>
#include <utility>

struct COrvaneExpression::SCompiled
{
    COrvaneParser* pParser;
    std::string strExpression;
    // Of the last Evaluate.
    std::string strWarningMsg;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
};

COrvaneExpression::COrvaneExpression() noexcept : m_pCompiled(nullptr) {}

COrvaneExpression::COrvaneExpression(SCompiled* pCompiled) noexcept : m_pCompiled(pCompiled) {}

COrvaneExpression::COrvaneExpression(const COrvaneExpression& other)
    : m_pCompiled(other.m_pCompiled == nullptr ? nullptr : new SCompiled(*other.m_pCompiled))
{
}

COrvaneExpression::COrvaneExpression(COrvaneExpression&& other) noexcept : m_pCompiled(other.m_pCompiled)
{
    other.m_pCompiled = nullptr;
}

COrvaneExpression& COrvaneExpression::operator=(const COrvaneExpression& other)
{
    if (this != &other)
        *this = COrvaneExpression(other);
    return *this;
}

COrvaneExpression& COrvaneExpression::operator=(COrvaneExpression&& other) noexcept
{
    if (this != &other)
    {
        delete m_pCompiled;
        m_pCompiled = std::exchange(other.m_pCompiled, nullptr);
    }
    return *this;
}

COrvaneExpression::~COrvaneExpression()
{
    delete m_pCompiled;
}

double COrvaneExpression::Evaluate()
{
    if (m_pCompiled == nullptr)
        throw CUnknownException(0);
    SCompiled& compiled = *m_pCompiled;
    return compiled.pParser->EvaluateAside(compiled.strExpression, compiled.strWarningMsg,
                                           compiled.lIgnoredPos, compiled.lIgnoredLength, nullptr, true);
}

bool COrvaneExpression::HasWarning() const
{
    return m_pCompiled != nullptr && !m_pCompiled->strWarningMsg.empty();
}

std::string COrvaneExpression::GetWarningMsg() const
{
    return m_pCompiled == nullptr ? std::string() : m_pCompiled->strWarningMsg;
}

bool COrvaneExpression::GetIgnoredInput(long& lPos, long& lLength) const
{
    lPos = m_pCompiled == nullptr ? 0 : m_pCompiled->lIgnoredPos;
    lLength = m_pCompiled == nullptr ? 0 : m_pCompiled->lIgnoredLength;
    return lLength != 0;
}

const std::string& COrvaneExpression::GetExpression() const
{
    static const std::string kEmpty;
    return m_pCompiled == nullptr ? kEmpty : m_pCompiled->strExpression;
}

bool COrvaneExpression::IsEmpty() const noexcept
{
    return m_pCompiled == nullptr;
}

COrvaneExpression COrvaneParser::Compile(const std::string& expression)
{
    try
    {
        return COrvaneExpression(new COrvaneExpression::SCompiled{this, expression, {}, 0, 0});
    }
    catch (...)
    {
        throw CUnknownException(0);
    }
}

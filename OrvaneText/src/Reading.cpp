#include <OrvaneText/Reading.h>

#include <OrvaneText/Blanks.h>

#include <vector>

// The reading is read back with the engine's own precedence and grouping, by
// operator precedence with explicit stacks rather than by recursion: the
// reading of a long chain of '^' or of signs nests one level of parentheses
// per operator, deeper than a call stack can follow.
namespace OrvaneText
{
namespace
{

// What the outermost operation of an operand is.
enum class EKind : unsigned char
{
    Atom, // a number, a name or a function call
    Sign,
    Postfix,
    Assignment,
    Sum,       // '+' or '-'
    Product,   // '*' or '/'
    Power,     // '^'
    Remainder, // '%'
};

// The operators waiting for their operands, and the open brackets.
enum class EPending : unsigned char
{
    Parenthesis,
    Call,
    Assignment, // "name =", which takes the rest of its sum
    Sign,
    Sum,
    Product,
    Power,
    Remainder,
};

// The engine's grouping: '+'/'-' loosest, then '*'/'/', both from the left;
// '^' and '%' form one chain grouped from the right; a sign binds tighter
// than every other operator, and an assignment takes everything up to the
// end of its sum.
int Precedence(EPending pending)
{
    switch (pending)
    {
    case EPending::Assignment:
        return 0;
    case EPending::Sum:
        return 1;
    case EPending::Product:
        return 2;
    case EPending::Power:
    case EPending::Remainder:
        return 3;
    case EPending::Sign:
        return 4;
    default:
        return -1; // brackets are never applied
    }
}

bool IsRemainder(EKind kind)
{
    return kind == EKind::Remainder;
}

bool IsPowerOrRemainder(EKind kind)
{
    return kind == EKind::Power || kind == EKind::Remainder;
}

class CReadingParser
{
public:
    explicit CReadingParser(std::string_view strText) : m_strText(strText) {}

    // False when the text is not a reading.
    bool Parse();
    bool IsSurprising() const { return m_bSurprising; }

private:
    bool Apply(EPending pending);
    bool ApplyWhile(int nPrecedence, bool bRightGrouping);
    bool CloseBracket(EPending& bracket);
    bool Infix(EPending pending);
    bool Postfix();
    void SkipBlanks();
    void SkipNumber();
    bool AtDegreeSign() const;
    std::size_t DegreeSignLength() const;

    std::string_view m_strText;
    std::size_t m_nPos = 0;
    std::vector<EKind> m_vecOperands;
    std::vector<EPending> m_vecPending;
    // For each open call: the operand count where its arguments start.
    std::vector<std::size_t> m_vecCallBases;
    bool m_bSurprising = false;
};

void CReadingParser::SkipBlanks()
{
    while (m_nPos < m_strText.size() && IsEngineBlank(m_strText[m_nPos]))
        ++m_nPos;
}

// A number as the engine reads it: digits and a period; the whole part of
// one to three digits may go on in groups of a blank (a space or a no-break
// space, in UTF-8 or as the engine's byte) and exactly three digits; an
// exponent may end it.
void CReadingParser::SkipNumber()
{
    const std::size_t nStart = m_nPos;
    auto at = [this](std::size_t k) { return k < m_strText.size() ? m_strText[k] : '\0'; };
    auto isDigit = [&](std::size_t k) { return at(k) >= '0' && at(k) <= '9'; };
    while (isDigit(m_nPos))
        ++m_nPos;
    if (m_nPos - nStart <= 3 && m_nPos > nStart)
        for (;;)
        {
            const std::size_t nBlank = at(m_nPos) == ' ' || at(m_nPos) == '\xA0'          ? 1
                                       : m_strText.substr(m_nPos).starts_with("\xC2\xA0") ? 2
                                                                                          : 0;
            const std::size_t k = m_nPos + nBlank;
            if (nBlank == 0 || !isDigit(k) || !isDigit(k + 1) || !isDigit(k + 2) || isDigit(k + 3))
                break;
            m_nPos = k + 3;
        }
    while (isDigit(m_nPos) || at(m_nPos) == '.')
        ++m_nPos;
    if (at(m_nPos) == 'e' || at(m_nPos) == 'E')
    {
        const std::size_t k = at(m_nPos + 1) == '+' || at(m_nPos + 1) == '-' ? m_nPos + 2 : m_nPos + 1;
        if (isDigit(k))
            for (m_nPos = k; isDigit(m_nPos);)
                ++m_nPos;
    }
}

// The degree sign in UTF-8, or as the engine's one byte.
std::size_t CReadingParser::DegreeSignLength() const
{
    const std::string_view rest = m_strText.substr(m_nPos);
    if (rest.starts_with("\xC2\xB0"))
        return 2;
    if (rest.starts_with("\xB0"))
        return 1;
    return 0;
}

bool CReadingParser::AtDegreeSign() const
{
    return DegreeSignLength() != 0;
}

// Replaces the operands of one pending operator by its operation, noting
// what makes it surprising.
bool CReadingParser::Apply(EPending pending)
{
    if (pending == EPending::Sign || pending == EPending::Assignment)
    {
        if (m_vecOperands.empty() ||
            (!m_vecCallBases.empty() && m_vecOperands.size() <= m_vecCallBases.back()))
            return false;
        EKind& operand = m_vecOperands.back();
        if (pending == EPending::Sign)
        {
            m_bSurprising |= operand == EKind::Assignment;
            operand = EKind::Sign;
        }
        else
        {
            operand = EKind::Assignment; // the right side of an assignment is not an operand
        }
        return true;
    }
    if (m_vecOperands.size() < 2 ||
        (!m_vecCallBases.empty() && m_vecOperands.size() < m_vecCallBases.back() + 2))
        return false;
    const EKind right = m_vecOperands.back();
    m_vecOperands.pop_back();
    const EKind left = m_vecOperands.back();
    EKind kind = EKind::Sum;
    switch (pending)
    {
    case EPending::Product:
        kind = EKind::Product;
        break;
    case EPending::Power:
        kind = EKind::Power;
        break;
    case EPending::Remainder:
        kind = EKind::Remainder;
        break;
    default:
        break;
    }
    m_bSurprising |= left == EKind::Assignment || right == EKind::Assignment;
    if (kind == EKind::Power)
        m_bSurprising |= left == EKind::Sign;
    if (kind == EKind::Product || kind == EKind::Power || kind == EKind::Remainder)
        m_bSurprising |= IsRemainder(left) || IsRemainder(right);
    if (kind == EKind::Remainder)
        m_bSurprising |= IsPowerOrRemainder(left) || IsPowerOrRemainder(right);
    m_vecOperands.back() = kind;
    return true;
}

// Applies the pending operators that bind at least as tightly as an infix
// operator of the given precedence (more tightly, for a right-grouping one).
bool CReadingParser::ApplyWhile(int nPrecedence, bool bRightGrouping)
{
    while (!m_vecPending.empty())
    {
        const EPending top = m_vecPending.back();
        const int nTop = Precedence(top);
        if (nTop < 0 || nTop < nPrecedence || (nTop == nPrecedence && bRightGrouping))
            return true;
        m_vecPending.pop_back();
        if (!Apply(top))
            return false;
    }
    return true;
}

// Applies everything inside the innermost bracket; leaves the bracket
// pending and returns its kind.
bool CReadingParser::CloseBracket(EPending& bracket)
{
    if (!ApplyWhile(0, false) || m_vecPending.empty())
        return false;
    bracket = m_vecPending.back();
    return true;
}

bool CReadingParser::Infix(EPending pending)
{
    const bool bRightGrouping = pending == EPending::Power || pending == EPending::Remainder;
    if (!ApplyWhile(Precedence(pending), bRightGrouping))
        return false;
    m_vecPending.push_back(pending);
    return true;
}

// A postfix operator applies to the operand just read, after its signs.
bool CReadingParser::Postfix()
{
    while (!m_vecPending.empty() && m_vecPending.back() == EPending::Sign)
    {
        m_vecPending.pop_back();
        if (!Apply(EPending::Sign))
            return false;
    }
    EKind& operand = m_vecOperands.back();
    m_bSurprising |= operand == EKind::Assignment;
    operand = EKind::Postfix;
    return true;
}

bool CReadingParser::Parse()
{
    auto isDigit = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    auto isNameStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto isNameChar = [&](char c) { return isNameStart(c) || (c >= '0' && c <= '9'); };

    bool bOperand = true; // an operand comes next, not an operator
    for (;;)
    {
        SkipBlanks();
        if (m_nPos == m_strText.size())
            break;
        const char c = m_strText[m_nPos];
        if (bOperand)
        {
            if (c == '+' || c == '-')
            {
                ++m_nPos;
                m_vecPending.push_back(EPending::Sign);
            }
            else if (c == '(')
            {
                ++m_nPos;
                m_vecPending.push_back(EPending::Parenthesis);
            }
            else if (isDigit(c))
            {
                SkipNumber();
                m_vecOperands.push_back(EKind::Atom);
                bOperand = false;
            }
            else if (isNameStart(c))
            {
                while (m_nPos < m_strText.size() && isNameChar(m_strText[m_nPos]))
                    ++m_nPos;
                SkipBlanks();
                const char next = m_nPos < m_strText.size() ? m_strText[m_nPos] : '\0';
                if (next == '(')
                {
                    ++m_nPos;
                    m_vecPending.push_back(EPending::Call);
                    m_vecCallBases.push_back(m_vecOperands.size());
                    SkipBlanks();
                    if (m_nPos < m_strText.size() && m_strText[m_nPos] == ')')
                    {
                        // A call without arguments.
                        ++m_nPos;
                        m_vecPending.pop_back();
                        m_vecCallBases.pop_back();
                        m_vecOperands.push_back(EKind::Atom);
                        bOperand = false;
                    }
                }
                else if (next == '=')
                {
                    ++m_nPos;
                    m_vecPending.push_back(EPending::Assignment);
                }
                else
                {
                    m_vecOperands.push_back(EKind::Atom);
                    bOperand = false;
                }
            }
            else
            {
                return false;
            }
            continue;
        }

        ++m_nPos;
        switch (c)
        {
        case '+':
        case '-':
            if (!Infix(EPending::Sum))
                return false;
            bOperand = true;
            break;
        case '*':
        case '/':
            if (!Infix(EPending::Product))
                return false;
            bOperand = true;
            break;
        case '^':
            if (!Infix(EPending::Power))
                return false;
            bOperand = true;
            break;
        case '%':
            if (!Infix(EPending::Remainder))
                return false;
            bOperand = true;
            break;
        case '!':
            if (!Postfix())
                return false;
            break;
        case ')':
        case ',':
        {
            EPending bracket = EPending::Parenthesis;
            if (!CloseBracket(bracket))
                return false;
            if (bracket == EPending::Parenthesis)
            {
                if (c == ',')
                    return false;
                m_vecPending.pop_back(); // parentheses leave the operand as it is
                break;
            }
            // One argument of a call ends: it is nobody's operand.
            if (m_vecOperands.size() != m_vecCallBases.back() + 1)
                return false;
            m_vecOperands.pop_back();
            if (c == ',')
            {
                bOperand = true;
                break;
            }
            m_vecPending.pop_back();
            m_vecCallBases.pop_back();
            m_vecOperands.push_back(EKind::Atom);
            break;
        }
        default:
            --m_nPos;
            if (!AtDegreeSign())
                return false;
            m_nPos += DegreeSignLength();
            if (!Postfix())
                return false;
            break;
        }
    }
    if (bOperand || !ApplyWhile(0, false) || !m_vecPending.empty())
        return false;
    return m_vecOperands.size() == 1;
}

} // namespace

bool IsSurprisingReading(std::string_view strReading)
{
    CReadingParser parser(strReading);
    return parser.Parse() && parser.IsSurprising();
}

} // namespace OrvaneText

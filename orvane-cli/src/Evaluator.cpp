#include "Evaluator.h"

#include "LocaleText.h"
#include "Streams.h"

#include <cstdio>
#include <new>

#include <sys/mman.h>

namespace
{

// The engine turns a failed allocation into an error of its own, which would
// read as a fault of the expression. A long line is evaluated only when the
// memory its evaluation takes (the engine's copies of the text and the
// answer's, about four bytes for each character) can be had now; otherwise
// it counts as too large for memory.
void EnsureRoomFor(std::size_t nCharacters)
{
    constexpr std::size_t kLongLine = 1 << 20;
    if (nCharacters < kLongLine)
        return;
    const std::size_t nBytes = 4 * nCharacters;
    void* p = ::mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    ::munmap(p, nBytes);
}

} // namespace

CEvaluator::SResult CEvaluator::Evaluate(std::string_view bytes)
{
    SResult result;
    result.expression = m_text.Decode(bytes);
    EnsureRoomFor(result.expression.size());
    result.outcome = OrvaneText::EvaluateLine(m_parser, result.expression, m_bWithReadings);
    if (m_nAnswers != 0)
        m_parser.KeepNewestAnswers(m_nAnswers);
    if (result.outcome.bError)
        m_bAnyError = true;
    return result;
}

void CEvaluator::Write(const SResult& result)
{
    m_strSideNote.clear();
    m_output.Line(m_formatter.Line(result.expression, result.outcome, m_strSideNote));
    if (!m_strSideNote.empty())
    {
        m_output.Flush();
        std::fputs(m_strSideNote.c_str(), stderr);
    }
}

void CEvaluator::Blank()
{
    m_output.Line(BlankLine(m_formatter.Format()));
}

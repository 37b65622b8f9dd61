#include "Evaluator.h"

#include "LocaleText.h"
#include "Streams.h"

#include <cstdio>

CEvaluator::SResult CEvaluator::Evaluate(std::string_view bytes, bool bWithReading)
{
    SResult result;
    result.expression = m_text.Decode(bytes);
    result.outcome = OrvaneText::EvaluateLine(m_parser, result.expression, bWithReading);
    if (result.outcome.bError)
        m_bAnyError = true;
    return result;
}

void CEvaluator::Write(const SResult& result)
{
    m_strSideNote.clear();
    m_output.Line(FormatOutcome(m_format, m_text, result.expression, result.outcome, m_strSideNote));
    if (!m_strSideNote.empty())
    {
        m_output.Flush();
        std::fputs(m_strSideNote.c_str(), stderr);
    }
}

void CEvaluator::Blank()
{
    m_output.Line(BlankLine(m_format));
}

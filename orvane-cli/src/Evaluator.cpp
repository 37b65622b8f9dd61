#include "Evaluator.h"

#include "LocaleText.h"
#include "Streams.h"

#include <cstdio>

CEvaluator::SResult CEvaluator::Evaluate(std::string_view bytes)
{
    SResult result;
    result.expression = m_text.Decode(bytes);
    result.outcome = OrvaneText::EvaluateLine(m_parser, result.expression);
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

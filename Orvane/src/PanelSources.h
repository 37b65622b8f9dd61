// The panels' list boxes read the engine's containers in place, through the
// read-only references the engine returns, and format only the rows they
// show; a refill therefore costs the same with any length of history.
#ifndef ORVANE_PANELSOURCES_H
#define ORVANE_PANELSOURCES_H

#include "Controls.h"

#include <OrvaneParser/OrvaneParser.h>

#include <deque>
#include <iterator>
#include <list>
#include <map>
#include <string>

// "%.8f" with the point as decimal separator, trailing zeros cut.
CString ValueText(double dValue);

// Row k of a node-based container, walked from the row read last (rows are
// asked for in order while a list is drawn).
template <class TContainer> class CSequentialCursor
{
public:
    void Attach(const TContainer& container)
    {
        m_pContainer = &container;
        Reset();
    }
    void Reset()
    {
        m_nRow = -1;
        m_itRow = typename TContainer::const_iterator();
    }
    int GetCount() const { return m_pContainer ? static_cast<int>(m_pContainer->size()) : 0; }
    typename TContainer::const_iterator At(int nRow) const
    {
        if (m_nRow < 0 || nRow < m_nRow / 2)
        {
            m_itRow = m_pContainer->begin();
            m_nRow = 0;
        }
        std::advance(m_itRow, nRow - m_nRow);
        m_nRow = nRow;
        return m_itRow;
    }

private:
    const TContainer* m_pContainer = nullptr;
    mutable int m_nRow = -1;
    mutable typename TContainer::const_iterator m_itRow;
};

class CAnswerValuesSource : public IListBoxSource
{
public:
    void Attach(const std::deque<AnswerItem>& dqAnswers) { m_pdqAnswers = &dqAnswers; }
    int GetCount() const override { return m_pdqAnswers ? static_cast<int>(m_pdqAnswers->size()) : 0; }
    CString GetText(int nIndex) const override
    {
        return ValueText((*m_pdqAnswers)[static_cast<std::size_t>(nIndex)].dValue);
    }

private:
    const std::deque<AnswerItem>* m_pdqAnswers = nullptr;
};

class CAnswerExpressionsSource : public IListBoxSource
{
public:
    void Attach(const std::deque<AnswerItem>& dqAnswers) { m_pdqAnswers = &dqAnswers; }
    int GetCount() const override { return m_pdqAnswers ? static_cast<int>(m_pdqAnswers->size()) : 0; }
    CString GetText(int nIndex) const override
    {
        return CString((*m_pdqAnswers)[static_cast<std::size_t>(nIndex)].strExpression);
    }

private:
    const std::deque<AnswerItem>* m_pdqAnswers = nullptr;
};

class CVariableNamesSource : public IListBoxSource
{
public:
    void Attach(const std::map<std::string, double>& mapVariables) { m_cursor.Attach(mapVariables); }
    int GetCount() const override { return m_cursor.GetCount(); }
    CString GetText(int nIndex) const override { return CString(m_cursor.At(nIndex)->first); }

private:
    CSequentialCursor<std::map<std::string, double>> m_cursor;
};

class CVariableValuesSource : public IListBoxSource
{
public:
    void Attach(const std::map<std::string, double>& mapVariables) { m_cursor.Attach(mapVariables); }
    int GetCount() const override { return m_cursor.GetCount(); }
    CString GetText(int nIndex) const override { return ValueText(m_cursor.At(nIndex)->second); }

private:
    CSequentialCursor<std::map<std::string, double>> m_cursor;
};

class CFunctionNamesSource : public IListBoxSource
{
public:
    void Attach(const std::list<std::string>& lstFunctions) { m_cursor.Attach(lstFunctions); }
    int GetCount() const override { return m_cursor.GetCount(); }
    CString GetText(int nIndex) const override { return CString(*m_cursor.At(nIndex)); }

private:
    CSequentialCursor<std::list<std::string>> m_cursor;
};

#endif // ORVANE_PANELSOURCES_H

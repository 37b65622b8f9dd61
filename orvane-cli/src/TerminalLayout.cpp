#include "TerminalLayout.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include <sys/ioctl.h>

CLineLayout::CLineLayout(std::u32string_view strPrompt, std::u32string_view line, int nColumns)
    : m_nColumns(std::max(nColumns, 2)), m_vecRows(1)
{
    for (const char32_t c : strPrompt)
        Put(c, 1);
    m_vecStarts.reserve(line.size());
    static const char kDigits[] = "0123456789ABCDEF";
    for (const char32_t c : line)
    {
        // As the editor draws them: a tab as blanks to the row's next tab
        // stop, a line feed as the end of the row, a control (C1 as C0) as
        // ^X, another character it cannot print as \U+XXXX.
        const auto wc = static_cast<wchar_t>(c);
        if (c == '\t')
        {
            m_vecStarts.push_back(Put(' ', 1));
            while (m_cursor.nColumn % 8 != 0)
                Put(' ', 1);
        }
        else if (c == '\n')
        {
            m_vecStarts.push_back(m_cursor);
            NextRow();
        }
        else if (c < 0x100 && std::iswcntrl(wc))
        {
            m_vecStarts.push_back(Put('^', 1));
            Put(c == 0x7F ? U'?' : (c | 0x40), 1);
        }
        else if (std::iswprint(wc))
        {
            m_vecStarts.push_back(Put(c, std::max(::wcwidth(wc), 0)));
        }
        else
        {
            m_vecStarts.push_back(Put('\\', 1));
            Put('U', 1);
            Put('+', 1);
            for (int nShift = c > 0xFFFFF ? 16 : 12; nShift >= 0; nShift -= 4)
                Put(static_cast<char32_t>(kDigits[(c >> nShift) & 0xF]), 1);
        }
    }
    m_end = m_cursor;
}

SCell CLineLayout::Put(char32_t c, int nWidth)
{
    // A character that would cross the edge goes to the next row, the rest
    // of this one left blank.
    while (m_cursor.nColumn + nWidth > m_nColumns)
        Put(' ', 1);
    const SCell start = m_cursor;
    m_vecRows.back() += c;
    m_cursor.nColumn += nWidth;
    if (m_cursor.nColumn >= m_nColumns)
        NextRow();
    return start;
}

void CLineLayout::NextRow()
{
    ++m_cursor.nRow;
    m_cursor.nColumn = 0;
    m_vecRows.emplace_back();
}

std::u32string CLineLayout::RowText(int nRow) const
{
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_vecRows.size())
        return {};
    return m_vecRows[static_cast<std::size_t>(nRow)];
}

int TerminalColumns(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

int TerminalRows(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
        return size.ws_row;
    return 24;
}

std::vector<std::string> ColumnRows(const std::vector<std::string>& vecWords, int nColumns)
{
    // The fewest rows whose columns fit; one word a row when none do.
    const std::size_t nWords = vecWords.size();
    std::size_t nRows = std::max<std::size_t>(nWords, 1);
    std::vector<std::size_t> vecWidths;
    for (std::size_t nTry = 1; nTry <= nWords; ++nTry)
    {
        std::vector<std::size_t> vecTry((nWords + nTry - 1) / nTry, 0);
        for (std::size_t i = 0; i < nWords; ++i)
            vecTry[i / nTry] = std::max(vecTry[i / nTry], vecWords[i].size());
        std::size_t nTotal = 2 * (vecTry.size() - 1);
        for (const std::size_t nWidth : vecTry)
            nTotal += nWidth;
        if (nTotal <= static_cast<std::size_t>(std::max(nColumns, 1)) || nTry == nWords)
        {
            nRows = nTry;
            vecWidths = vecTry;
            break;
        }
    }
    std::vector<std::string> vecRows(nWords == 0 ? 0 : nRows);
    for (std::size_t i = 0; i < nWords; ++i)
    {
        std::string& strRow = vecRows[i % nRows];
        if (i >= nRows)
            strRow += std::string(vecWidths[i / nRows - 1] + 2 - vecWords[i - nRows].size(), ' ');
        strRow += vecWords[i];
    }
    return vecRows;
}

// Where the line editor puts each character of the line being edited on a
// terminal of a given width: the prompt first, then the characters, a row
// wrapping to the next when the following character does not fit. The caret
// under an error and the redraw after a resize count the terminal's cells
// with it; the list of completions fits the width with ColumnRows.
#ifndef ORVANECLI_TERMINALLAYOUT_H
#define ORVANECLI_TERMINALLAYOUT_H

#include <string>
#include <string_view>
#include <vector>

struct SCell
{
    int nRow = 0;
    int nColumn = 0;
};

class CLineLayout
{
public:
    // strPrompt holds printable characters one cell wide.
    CLineLayout(std::u32string_view strPrompt, std::u32string_view line, int nColumns);

    // The first cell of character i of the line; for i at or past the end,
    // the cell after the last character.
    SCell Start(std::size_t i) const { return i < m_vecStarts.size() ? m_vecStarts[i] : m_end; }
    SCell End() const { return m_end; }
    // The row as drawn (the prompt on row 0), printable characters only.
    std::u32string RowText(int nRow) const;

private:
    // Draws one glyph; returns the cell it starts in.
    SCell Put(char32_t c, int nWidth);
    void NextRow();

    int m_nColumns;
    SCell m_cursor;
    SCell m_end;
    std::vector<SCell> m_vecStarts;
    std::vector<std::u32string> m_vecRows;
};

// The width of the terminal on fd, or 80 when it does not say.
int TerminalColumns(int fd);
// Its height, or 24 when it does not say.
int TerminalRows(int fd);

// Words laid out in columns, down then across as ls does, each column as
// wide as its widest word, two blanks between columns, in as few rows as fit
// nColumns; a word is never split. The rows without their line ends. The
// words are ASCII, a cell each.
std::vector<std::string> ColumnRows(const std::vector<std::string>& vecWords, int nColumns);

#endif // ORVANECLI_TERMINALLAYOUT_H

#include <OrvaneText/Catalog.h>

#include "CatalogData.h"

#include <OrvaneText/CodePage.h>

#include <algorithm>
#include <map>

namespace OrvaneText
{
namespace
{
std::size_t Width(std::string_view strText)
{
    return DecodeUtf8(strText).size();
}

// The descriptions end in a blank that stands between them and the next
// column in the window; the terminal's column gap does that job.
std::string_view TrimRight(std::string_view strText)
{
    while (!strText.empty() && strText.back() == ' ')
        strText.remove_suffix(1);
    return strText;
}

// A page as text: its caption, then one line per row of static texts, the
// columns aligned as the page aligns them. A text wider than its column in
// the page (a group title) stands alone on its line and sets no width.
std::string TableText(const SCatalogTable& table)
{
    std::vector<SCatalogCell> vecCells = table.vecCells;
    std::stable_sort(vecCells.begin(), vecCells.end(),
                     [](const SCatalogCell& a, const SCatalogCell& b)
                     { return a.y != b.y ? a.y < b.y : a.x < b.x; });

    std::vector<int> vecColumns;
    for (const SCatalogCell& cell : vecCells)
        vecColumns.push_back(cell.x);
    std::sort(vecColumns.begin(), vecColumns.end());
    vecColumns.erase(std::unique(vecColumns.begin(), vecColumns.end()), vecColumns.end());
    auto spans = [&](const SCatalogCell& cell)
    {
        const auto next = std::upper_bound(vecColumns.begin(), vecColumns.end(), cell.x);
        // Neighbouring columns of the templates overlap by a unit or two.
        return next != vecColumns.end() && cell.x + cell.cx > *next + 4;
    };
    std::map<int, std::size_t> mapWidths;
    for (const SCatalogCell& cell : vecCells)
        if (!spans(cell))
            mapWidths[cell.x] = std::max(mapWidths[cell.x], Width(TrimRight(cell.strText)));
    std::map<int, std::size_t> mapStarts;
    std::size_t nStart = 0;
    for (int x : vecColumns)
    {
        mapStarts[x] = nStart;
        nStart += mapWidths[x] + 2;
    }

    std::string strResult(table.strTitle);
    strResult += '\n';
    for (std::size_t i = 0; i < vecCells.size();)
    {
        std::string strLine;
        std::size_t nColumn = 0; // code points written so far
        const int y = vecCells[i].y;
        for (; i < vecCells.size() && vecCells[i].y == y; ++i)
        {
            const SCatalogCell& cell = vecCells[i];
            const std::string_view strText = TrimRight(cell.strText);
            const std::size_t nWidth = Width(strText);
            std::size_t nPad = 0;
            if (!spans(cell) && nWidth < mapWidths[cell.x])
            {
                const std::size_t nFree = mapWidths[cell.x] - nWidth;
                nPad = cell.chAlign == 'r' ? nFree : cell.chAlign == 'c' ? nFree / 2 : 0;
            }
            const std::size_t nAt = std::max(mapStarts[cell.x] + nPad, nColumn);
            strLine.append(nAt - nColumn, ' ');
            strLine += strText;
            nColumn = nAt + nWidth;
        }
        strResult += TrimRight(strLine);
        strResult += '\n';
    }
    return strResult;
}
} // namespace

std::string CatalogPlainText(std::string_view strTopic)
{
    std::string strResult;
    for (const SCatalogTable& table : CatalogTables())
    {
        if (!strTopic.empty() && table.strTopic != strTopic)
            continue;
        if (!strResult.empty())
            strResult += '\n';
        strResult += TableText(table);
    }
    return strResult;
}

} // namespace OrvaneText

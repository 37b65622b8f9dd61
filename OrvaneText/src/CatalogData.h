// The help catalog's texts as the window's pages lay them out, generated at
// build time from the window's resources (GenerateCatalog.cmake).
#ifndef ORVANETEXT_CATALOGDATA_H
#define ORVANETEXT_CATALOGDATA_H

#include <string_view>
#include <vector>

namespace OrvaneText
{

// One static text of a page: its place in dialog units, its alignment
// ('l', 'c' or 'r') and its text (UTF-8).
struct SCatalogCell
{
    int y, x, cx;
    char chAlign;
    std::string_view strText;
};

struct SCatalogTable
{
    std::string_view strTopic;          // "functions", "operators", "errors"
    std::string_view strTitle;          // the page's caption
    std::vector<SCatalogCell> vecCells; // in the template's order
};

// The pages in the catalog's order.
const std::vector<SCatalogTable>& CatalogTables();

} // namespace OrvaneText

#endif // ORVANETEXT_CATALOGDATA_H

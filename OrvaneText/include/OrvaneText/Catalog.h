// The help catalog's tables, read from the same texts the window's catalog
// shows, as plain text for a terminal.
#ifndef ORVANETEXT_CATALOG_H
#define ORVANETEXT_CATALOG_H

#include <string>
#include <string_view>

namespace OrvaneText
{

// strTopic: "functions", "operators", "errors", or "" for all three in the
// catalog's order. UTF-8, one table row per line; empty for an unknown topic.
std::string CatalogPlainText(std::string_view strTopic);

} // namespace OrvaneText

#endif // ORVANETEXT_CATALOG_H

#pragma once

#include <QString>
#include <QStringList>

// The list notation of import records, address lists and procedure lists.
namespace CommaText {
// Blanks and control characters before an item are skipped; a quoted item runs to its closing
// quote (two quotes inside stand for one); any other item ends at a comma or a character of
// code 32 or below. An empty item between commas counts; a final comma adds none.
QStringList read(const QString& text);
// Joins with commas, quoting an item that holds a blank, control character, comma or quote.
QString write(const QStringList& items);
QString quoteItem(const QString& item);
// Always in quotes, a quote inside doubled.
QString quoted(const QString& item);
} // namespace CommaText

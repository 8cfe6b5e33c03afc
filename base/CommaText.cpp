/*
 * Reads and writes comma-separated lists whose items may be quoted, with doubled quotes inside.
 * read scans the text in one pass. write quotes only the items that read would otherwise split or
 * misread.
 */
#include "base/CommaText.h"

namespace {
bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}
} // namespace

namespace CommaText {

QStringList read(const QString& text)
{
    QStringList items;
    // a NUL ends the text, as it ends a C string
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype n = nul < 0 ? text.size() : nul;
    qsizetype i = 0;
    while (i < n && isBlankOrControl(text[i]))
        ++i;
    while (i < n) {
        QString item;
        // A quoted item may hold commas and blanks. One without a closing quote runs to the end of
        // the text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(text[i++]);
            }
        } else {
            // An unquoted item also ends at a blank, so "a b" reads as two items, "a" and "b".
            while (i < n && text[i] != u',' && text[i].unicode() > 32)
                item.append(text[i++]);
        }
        items.append(item);
        while (i < n && isBlankOrControl(text[i]))
            ++i;
        // For ` a, "b ""c""",,d,` this yields a, b "c", an empty item and d. The final comma adds
        // nothing, because the loop then ends with i at n.
        if (i < n && text[i] == u',') {
            ++i;
            while (i < n && isBlankOrControl(text[i]))
                ++i;
        }
    }
    return items;
}

QString quoteItem(const QString& item)
{
    bool needsQuotes = false;
    for (QChar c : item) {
        if (c.unicode() <= 32 || c == u',' || c == u'"') {
            needsQuotes = true;
            break;
        }
    }
    return needsQuotes ? quoted(item) : item;
}

QString quoted(const QString& item)
{
    return u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString write(const QStringList& items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (const QString& item : items)
        quoted.append(quoteItem(item));
    return quoted.join(u',');
}

} // namespace CommaText

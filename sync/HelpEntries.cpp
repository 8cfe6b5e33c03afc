/*
 * Turns the HELP.URL long text into numbered help entries by looking up keys 1, 2, ... among its
 * name=value lines.
 */
#include "sync/HelpEntries.h"

#include "sync/MessagePage.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// The value of the first line whose name is key, as name=value lists are read.
QString valueOf(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // equals > 0 skips lines with no name; the first line whose name matches, in any case,
        // wins.
        if (equals > 0 && line.left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}
} // namespace

namespace HelpEntries {

QList<HelpEntry> parse(const QString& helpUrlText)
{
    // Accepts Windows, Unix and old Mac line endings.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = helpUrlText.split(lineBreak);
    QList<HelpEntry> entries;
    // Keys are tried only up to the line count, so a two-line text holding "1=..." and "5=..."
    // yields only key 1.
    for (int key = 1; key <= lines.size(); ++key) {
        const QString value = valueOf(lines, QString::number(key));
        const qsizetype bar = value.indexOf(u'|');
        if (bar < 0)
            continue;
        const QString address = value.mid(bar + 1).trimmed();
        if (!MessagePage::isWebAddress(address))
            continue;
        // Numbers follow the kept entries, so when key 2 is left out, keys 1 and 3 become entries
        // 1 and 2.
        entries.append({int(entries.size()) + 1, value.left(bar), address});
    }
    return entries;
}

} // namespace HelpEntries

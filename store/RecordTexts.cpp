/*
 * Builds and reads the name=value texts kept in PARAMS and XLIST, and formats the collection-time
 * lines.
 */
#include "store/RecordTexts.h"

#include <QRegularExpression>

namespace RecordTexts {

QString paramsText(const QStringList& values)
{
    QString text;
    // A missing value still writes its line: with three values given, P4 to P9 come out as "P4="
    // through "P9=".
    for (int n = 1; n <= 9; ++n)
        text += QStringLiteral("P%1=%2\r\n").arg(n).arg(values.value(n - 1));
    return text;
}

QString lineValue(const QString& text, const QString& name)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // The test eq > 0 skips lines with no name before "=". The first matching line wins, and
        // its value is everything after the first "=".
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

QString collectionItem(const QString& code, const QString& time, const QString& description)
{
    return QStringLiteral("%1 - %2 - %3").arg(code, 8).arg(time, description);
}

QStringList paramValues(const QString& text)
{
    QStringList values;
    for (int n = 1; n <= 9; ++n)
        values.append(lineValue(text, QStringLiteral("P%1").arg(n)));
    return values;
}

} // namespace RecordTexts

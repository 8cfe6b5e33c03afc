/*
 * Builds one line per procedure row, pairing its code and description with the time found for that
 * code in the stored text. The dialog sets times by row index, and the lines that have a time are
 * written back as code=time text.
 */
#include "store/CollectionTimes.h"

#include "store/Dataset.h"
#include "store/RecordTexts.h"

CollectionTimes::CollectionTimes(const QString& storedText, const Dataset& procedures)
{
    for (int row = 0; row < procedures.recordCount(); ++row) {
        const QString code = procedures.valueAt(row, QStringLiteral("GENERICCODE")).toString();
        m_lines.append({code, procedures.valueAt(row, QStringLiteral("DESCRIPTION")).toString(),
                        RecordTexts::lineValue(storedText, code)});
    }
}

QString CollectionTimes::itemText(int index, const QString& shownForMissing) const
{
    const Line& line = m_lines.at(index);
    return RecordTexts::collectionItem(line.code, line.time.isEmpty() ? shownForMissing : line.time,
                                       line.description);
}

void CollectionTimes::apply(const QList<int>& indexes, const QString& time)
{
    for (int index : indexes) {
        // Out-of-range indexes are skipped. Any in-range index marks the set changed, even when
        // the time equals the old one.
        if (index >= 0 && index < m_lines.size()) {
            m_lines[index].time = time;
            m_changed = true;
        }
    }
}

QString CollectionTimes::text() const
{
    QString text;
    for (const Line& line : m_lines) {
        // Lines without a time are left out, so clearing a time drops its code from the stored
        // text.
        if (!line.time.isEmpty())
            text += line.code + u'=' + line.time + QStringLiteral("\r\n");
    }
    return text;
}

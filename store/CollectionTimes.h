#pragma once

#include <QList>
#include <QString>

class Dataset;

// The collection times of the current patient's procedures while the collection dialog is open:
// one (code, time) pair per procedure, so codes and times are never read back from display text.
class CollectionTimes
{
public:
    struct Line
    {
        QString code;
        QString description;
        // As stored (any form an import wrote); empty when no time is recorded.
        QString time;
    };

    // The stored collection-time text (XLIST) and the patient's procedures (rows of tbPatProcs).
    CollectionTimes(const QString& storedText, const Dataset& procedures);

    const QList<Line>& lines() const { return m_lines; }
    // The display line of a procedure; one without a time shows shownForMissing.
    QString itemText(int index, const QString& shownForMissing) const;
    // Sets time on the procedures of the given indexes; the others keep theirs, or stay without.
    void apply(const QList<int>& indexes, const QString& time);
    // Whether a time was applied since the text was loaded.
    bool changed() const { return m_changed; }
    // Lines code=time, each ended by CR LF, for the procedures that have a time.
    QString text() const;

private:
    QList<Line> m_lines;
    bool m_changed = false;
};

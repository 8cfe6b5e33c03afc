#pragma once

#include <QObject>
#include <QStringList>

// The nine parameter values of the current patient (P1 to P9) that the demographics page
// edits. The records layer fills it whenever the patient changes and reads it before a save.
class ParameterGrid : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRows = 9;
    // Row headers, in order.
    static const QStringList& headers();

    const QStringList& values() const { return m_values; }
    QString value(int row) const { return m_values.value(row); }
    void setValue(int row, const QString& value);
    void setValues(const QStringList& values);

signals:
    void changed();

private:
    QStringList m_values = QStringList(QList<QString>(kRows));
};

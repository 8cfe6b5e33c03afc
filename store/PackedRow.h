#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVariantList>

// One row of a dataset kept in a single block of bytes: a day list of thousands of patients
// would otherwise hold a QVariant and a separate text allocation for every column.
//
// Each value is a tag byte and its content: nulls, texts (Latin-1 when every character fits,
// else UTF-16), whole numbers, doubles, dates, times, date-times and booleans in compact forms;
// any other type through QDataStream. Every value reads back with its exact type and null state.
class PackedRow
{
public:
    PackedRow() = default;
    // Throws a FieldpostError for a value whose type cannot be stored (no stream operators).
    explicit PackedRow(const QVariantList& values);

    QVariantList values() const;
    // One column, decoded alone; an invalid QVariant past the last column.
    QVariant value(int column) const;
    qsizetype byteSize() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};
Q_DECLARE_TYPEINFO(PackedRow, Q_RELOCATABLE_TYPE);

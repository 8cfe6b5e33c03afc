#pragma once

#include <QVariant>
#include <QVariantList>
#include <memory>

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
    PackedRow(const PackedRow& other);
    PackedRow& operator=(const PackedRow& other);
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(PackedRow&&) noexcept = default;

    QVariantList values() const;
    // One column, decoded alone; an invalid QVariant past the last column.
    QVariant value(int column) const;
    // Bytes of the encoded values.
    qsizetype byteSize() const;

private:
    // The length of the encoded values, then the values: a row costs one allocation and no
    // header beyond its length.
    std::unique_ptr<char[]> m_block;
};
Q_DECLARE_TYPEINFO(PackedRow, Q_RELOCATABLE_TYPE);

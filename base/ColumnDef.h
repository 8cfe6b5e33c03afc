#pragma once

#include <QString>

enum class ColumnType { Integer, Float, Date, Timestamp, Text, Blob };

// One column of an in-memory table.
struct ColumnDef
{
    // A text column without a length limit (a long text).
    static constexpr int kUnboundedText = 0;

    QString name;
    ColumnType type = ColumnType::Text;
    // Text only: the most characters a value may hold, or kUnboundedText.
    int size = kUnboundedText;

    bool operator==(const ColumnDef&) const = default;
};

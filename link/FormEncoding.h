#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct FormField
{
    QString name;
    QString value;
};

// The lab service's "application/x-www-form-urlencoded" bodies. Text goes as Windows-1252
// bytes; a space becomes "+", the bytes of "+&*%<>\"#{}|\\^~[]'?!=/:$" and every byte of 128 or
// more become "%" and two upper-case hex digits; every other byte, control bytes included,
// goes as it is, because that is what the laboratory's service reads.
namespace FormEncoding {
QByteArray encodeText(const QString& text);
QByteArray encode(const QList<FormField>& fields);
// The reverse, for the laboratory's side: "+" is a space and "%XX" a byte. A "%" not followed
// by two hex digits stays as it is.
QList<FormField> decode(const QByteArray& body);
} // namespace FormEncoding

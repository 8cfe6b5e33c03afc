#pragma once

#include <QDate>
#include <QString>

// The remote laboratory number: workstation, day and index packed into a short base-36 text.
namespace RemoteLabId {
// The digit alphabet of ConvertRadix (no lower-case u).
inline constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstvwxyz";
// The day the numbering counts from.
QDate epoch();

// Converts digits of one base to another; empty when a character is not a digit of the
// source base (a minus sign, a blank, an empty text). Any length: no overflow.
QString ConvertRadix(const QString& digits, int fromBase, int toBase);
// Workstation number, day number (at least 4 digits) and index modulo 10000 (4 digits), read
// as one decimal number and written in base 36, left-padded with "0" to 8 characters. Empty
// for a date before the epoch.
QString MakeRemoteLabId(qint64 workstation, qint64 index, const QDate& date);
} // namespace RemoteLabId

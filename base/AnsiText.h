#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Files, the wire and the database hold single-byte Windows-1252 text; memory holds QString.
namespace AnsiText {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The character of one Windows-1252 byte.
char16_t codePointOf(unsigned char byte);
// Decodes bytes onto the end of out, without a QString of their own.
void appendDecoded(QString& out, QByteArrayView bytes);
// True when every character of text has a Windows-1252 byte.
bool representable(const QString& text);
// The first character of text without a Windows-1252 byte, or a null QChar.
QChar firstUnrepresentable(const QString& text);
} // namespace AnsiText

/*
 * Converts between QString and single-byte Windows-1252 text. Bytes 0x00–0x7F and 0xA0–0xFF stand
 * for the code point of the same number. Only 0x80–0x9F go through kHighControls: decoding looks a
 * byte up by index, and encoding searches the table linearly. encode puts '?' for a character
 * without a byte, so callers that must not lose text check representable or firstUnrepresentable
 * first.
 */
#include "base/AnsiText.h"

#include <array>

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined,
// which map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int byteOf(char16_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return codePoint;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    }
    // Reached only when no table slot holds the code point. A C1 code point passes through only
    // when its own slot is undefined, so U+0081 encodes as 0x81 while U+0080, whose slot holds
    // another character, gets -1.
    if (codePoint >= 0x80 && codePoint <= 0x9F && kHighControls[codePoint - 0x80] == 0)
        return codePoint;
    return -1;
}
} // namespace

namespace AnsiText {

char16_t codePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

void appendDecoded(QString& out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* chars = out.data() + start;
    for (char b : bytes)
        *chars++ = QChar(codePointOf(static_cast<unsigned char>(b)));
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Each QChar gives exactly one byte, so each half of a surrogate pair becomes its own '?'.
        const int b = byteOf(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    appendDecoded(out, bytes);
    return out;
}

QChar firstUnrepresentable(const QString& text)
{
    for (QChar c : text) {
        if (byteOf(c.unicode()) < 0)
            return c;
    }
    return QChar();
}

bool representable(const QString& text)
{
    return firstUnrepresentable(text).isNull();
}

} // namespace AnsiText

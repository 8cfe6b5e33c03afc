#pragma once

#include <QChar>
#include <QStringView>

// Character rules shared by the parsers and the link. Blank means a character of code 32 or
// below, control characters included.
namespace PlainText {
inline bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

// Without blanks and control characters at either end.
QStringView trimmed(QStringView text);

// The value of one hexadecimal digit in either letter case, or -1.
int hexDigit(char c);

// Appends the decimal digits of a number of zero or more to a QString or any array of QChar.
template <typename Chars> void appendNumber(Chars& out, qsizetype number)
{
    QChar digits[24];
    int first = 24;
    do {
        digits[--first] = QChar(char16_t(u'0' + number % 10));
        number /= 10;
    } while (number > 0);
    out.append(digits + first, 24 - first);
}
} // namespace PlainText

#pragma once

#include "base/PlainText.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <type_traits>

// Small text rules shared by the HL7 parser and its text view, for the Windows-1252 bytes the
// view is kept in (QByteArrayView) and for the addresses callers pass (QStringView). Blank means
// nothing but characters of code 32 and below, which is also what trimming removes.
namespace Hl7Text {
inline unsigned codeOf(QChar c)
{
    return c.unicode();
}
inline unsigned codeOf(char c)
{
    return static_cast<unsigned char>(c);
}
template <typename View> using CharOf = std::remove_cvref_t<decltype(*View().data())>;
// An ASCII character as a character of either kind of text.
template <typename Char> constexpr Char ascii(char16_t c)
{
    return Char(c);
}

template <typename View> bool isBlank(View text)
{
    for (auto c : text) {
        if (codeOf(c) > 32)
            return false;
    }
    return true;
}

template <typename View> View trimmed(View text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && codeOf(text[begin]) <= 32)
        ++begin;
    while (end > begin && codeOf(text[end - 1]) <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

// Upper-cases a-z only, so names keep their length and bytes outside ASCII stay as sent.
QString asciiUpper(QStringView text);
QByteArray asciiUpper(QByteArrayView text);

// Index of c in text from position from, or -1. A plain scan: pieces are short and many.
template <typename View> qsizetype find(View text, CharOf<View> c, qsizetype from = 0)
{
    const auto* chars = text.data();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (chars[i] == c)
            return i;
    }
    return -1;
}

// Pieces between delimiters; empty pieces between two delimiters count, an empty final one does
// not. Into a list kept by the caller, so a loop reuses its storage.
template <typename View> void splitInto(View text, CharOf<View> delimiter, QList<View>& pieces)
{
    pieces.clear();
    qsizetype start = 0;
    for (qsizetype at = find(text, delimiter); at >= 0; at = find(text, delimiter, start)) {
        pieces.append(text.sliced(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        pieces.append(text.sliced(start));
}
template <typename View> QList<View> split(View text, CharOf<View> delimiter)
{
    QList<View> pieces;
    splitInto(text, delimiter, pieces);
    return pieces;
}

// The digits of a number of zero or more, appended to a QString, a QByteArray or an array of
// either's characters.
template <typename Chars> void appendNumber(Chars& out, qsizetype number)
{
    char digits[24];
    int first = 24;
    do {
        digits[--first] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (int i = first; i < 24; ++i)
        out.append(ascii<typename Chars::value_type>(char16_t(digits[i])));
}

// The pieces of split, handed one by one to visit(index, piece) without a list: a line may hold
// millions of them.
template <typename View, typename Visit> void forEachPiece(View text, CharOf<View> delimiter, Visit&& visit)
{
    qsizetype index = 0;
    for (qsizetype start = 0;; ++index) {
        const qsizetype at = find(text, delimiter, start);
        if (at < 0) {
            if (start < text.size())
                visit(index, text.sliced(start));
            return;
        }
        visit(index, text.sliced(start, at - start));
        start = at + 1;
    }
}

enum class LineBreaks {
    AnyOfCrLf, // a line ends at CR, at LF or at CR LF
    AtLf       // a line ends at LF; a CR right before it belongs to no line
};
template <typename View, typename Visit> void forEachLine(View text, LineBreaks breaks, Visit&& visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    if (breaks == LineBreaks::AtLf) {
        while (start < n) {
            qsizetype end = find(text, ascii<CharOf<View>>(u'\n'), start);
            const qsizetype next = end < 0 ? n : end + 1;
            if (end < 0)
                end = n;
            if (end > start && codeOf(text[end - 1]) == u'\r')
                --end;
            visit(text.sliced(start, end - start));
            start = next;
        }
        return;
    }
    const auto* chars = text.data();
    for (qsizetype i = 0; i < n;) {
        const unsigned c = codeOf(chars[i]);
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        visit(text.sliced(start, i - start));
        i += (c == u'\r' && i + 1 < n && codeOf(chars[i + 1]) == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < n)
        visit(text.sliced(start));
}
} // namespace Hl7Text

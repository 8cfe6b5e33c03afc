#pragma once

#include "base/PlainText.h"

#include <QList>
#include <QString>
#include <QStringView>

// Small text rules shared by the HL7 parser and its text view. Blank means nothing but
// characters of code 32 and below, which is also what trimming removes.
namespace Hl7Text {
bool isBlank(QStringView text);
using PlainText::trimmed;
// Upper-cases a-z only, so names keep their length and bytes outside ASCII stay as sent.
QString asciiUpper(QStringView text);
// Pieces between delimiters; empty pieces between two delimiters count, an empty final one does not.
QList<QStringView> split(QStringView text, QChar delimiter);
// The same into a list kept by the caller, so a loop reuses its storage.
void splitInto(QStringView text, QChar delimiter, QList<QStringView>& pieces);
using PlainText::appendNumber;

// Index of c in text from position from, or -1. A plain scan: pieces are short and many.
inline qsizetype find(QStringView text, QChar c, qsizetype from = 0)
{
    const QChar* chars = text.data();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (chars[i] == c)
            return i;
    }
    return -1;
}

// The pieces of split, handed one by one to visit(index, piece) without a list: a line may hold
// millions of them.
template <typename Visit> void forEachPiece(QStringView text, QChar delimiter, Visit&& visit)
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
template <typename Visit> void forEachLine(QStringView text, LineBreaks breaks, Visit&& visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    if (breaks == LineBreaks::AtLf) {
        while (start < n) {
            qsizetype end = find(text, u'\n', start);
            const qsizetype next = end < 0 ? n : end + 1;
            if (end < 0)
                end = n;
            if (end > start && text[end - 1] == u'\r')
                --end;
            visit(text.sliced(start, end - start));
            start = next;
        }
        return;
    }
    const QChar* chars = text.data();
    for (qsizetype i = 0; i < n;) {
        const QChar c = chars[i];
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        visit(text.sliced(start, i - start));
        i += (c == u'\r' && i + 1 < n && chars[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < n)
        visit(text.sliced(start));
}
} // namespace Hl7Text

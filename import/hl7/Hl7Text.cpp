#include "import/hl7/Hl7Text.h"

namespace Hl7Text {

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString asciiUpper(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QList<QStringView> split(QStringView text, QChar delimiter)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, start)) {
        pieces.append(text.sliced(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        pieces.append(text.sliced(start));
    return pieces;
}

void appendNumber(QString& out, qsizetype number)
{
    char16_t digits[24];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0)
        out.append(QChar(digits[--count]));
}

void forEachLine(QStringView text, LineBreaks breaks, const std::function<void(QStringView)>& visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    if (breaks == LineBreaks::AtLf) {
        while (start < n) {
            qsizetype end = text.indexOf(u'\n', start);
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
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            visit(text.sliced(start, i - start));
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        visit(text.sliced(start));
}

}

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
    splitInto(text, delimiter, pieces);
    return pieces;
}

void splitInto(QStringView text, QChar delimiter, QList<QStringView>& pieces)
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

} // namespace Hl7Text

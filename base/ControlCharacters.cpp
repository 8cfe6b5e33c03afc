/*
 * Finds the first character a field cannot hold and words the refusal around that character's
 * position and code.
 */
#include "base/ControlCharacters.h"

namespace ControlCharacters {

qsizetype first(QStringView text, Field field)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character below 0x20, or DEL, counts as control. A Lines field lets line feed,
        // carriage return and tab through.
        if (c >= 0x20 && c != 0x7F)
            continue;
        if (field == Field::Lines && (c == u'\n' || c == u'\r' || c == u'\t'))
            continue;
        return i;
    }
    return -1;
}

QString refusal(const QString& fieldName, QStringView text, Field field)
{
    // Positions in the message count from one: a tab at index 2 reads "(0x09) at position 3".
    const qsizetype at = first(text, field);
    if (at < 0)
        return {};
    // the text itself is not repeated: the character could act on the terminal that shows it
    return QStringLiteral("%1 holds a control character (0x%2) at position %3; remove it%4.")
        .arg(fieldName)
        .arg(QString::number(text[at].unicode(), 16).toUpper().rightJustified(2, u'0'))
        .arg(at + 1)
        .arg(field == Field::OneLine ? QStringLiteral(" (this field holds one line)") : QString());
}

} // namespace ControlCharacters

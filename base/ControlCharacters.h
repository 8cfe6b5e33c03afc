#pragma once

#include <QString>

// Text that enters the workstation (typed, given on the command line, imported) takes no control
// characters: labels cannot print them and the order document cannot carry most of them, so one
// stored value would hold back the whole list. A field that holds lines keeps its line breaks and
// tabs.
namespace ControlCharacters {
enum class Field { OneLine, Lines };

// The position of the first character the field cannot take, or -1.
qsizetype first(QStringView text, Field field);
// Empty when the text fits the field; otherwise a message naming the field and the character.
QString refusal(const QString& fieldName, QStringView text, Field field);
} // namespace ControlCharacters

#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

// Small text rules shared by the HL7 parser and its text view. Blank means nothing but
// characters of code 32 and below, which is also what trimming removes.
namespace Hl7Text {
bool isBlank(QStringView text);
QStringView trimmed(QStringView text);
// Upper-cases a-z only, so names keep their length and bytes outside ASCII stay as sent.
QString asciiUpper(QStringView text);
// Pieces between delimiters; empty pieces between two delimiters count, an empty final one does not.
QList<QStringView> split(QStringView text, QChar delimiter);
void appendNumber(QString& out, qsizetype number);

enum class LineBreaks {
    AnyOfCrLf, // a line ends at CR, at LF or at CR LF
    AtLf       // a line ends at LF; a CR right before it belongs to no line
};
void forEachLine(QStringView text, LineBreaks breaks, const std::function<void(QStringView)>& visit);
}

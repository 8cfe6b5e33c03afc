#pragma once

#include <QString>
#include <QStringList>

// The text layouts of the patient's parameters (PARAMS) and collection times (XLIST).
namespace RecordTexts {
// Nine lines "P1=value" to "P9=value", each ended by CR LF.
QString paramsText(const QStringList& values);
// P1 to P9 of a parameters text; empty for a missing key.
QStringList paramValues(const QString& text);
// The value of a name in name=value lines (CR, LF or CR LF), name compared without regard to case.
QString lineValue(const QString& text, const QString& name);
// One line of the collection-time list: the code right-aligned in 8 characters (a longer code
// whole), " - ", the time, " - ", the description.
QString collectionItem(const QString& code, const QString& time, const QString& description);
} // namespace RecordTexts

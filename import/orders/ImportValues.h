#pragma once

#include <QDate>
#include <QString>

class ImportLog;

// Conversions of validated texts into what the columns hold. A value that cannot be held is
// logged and makes the caller reject the order instead of ending the run.
namespace ImportValues {
// The text read as a whole number; 0 when it is not one.
int wholeNumber(const QString& text);
// A month/day/year text into date; empty text gives a null date. False (logged) when the text is
// not a date.
bool takeBirthDate(const QString& text, QDate& date, ImportLog& log);
// False (logged) when the code is longer than a procedure code can be.
bool codeFits(const QString& code, int width, ImportLog& log);
} // namespace ImportValues

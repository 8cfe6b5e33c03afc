/*
 * Converts validated texts into column values. When a value cannot be held, a rejection line is
 * logged and false is returned instead of throwing.
 */
#include "import/orders/ImportValues.h"

#include "import/orders/ImportLog.h"

int ImportValues::wholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // For example, " 3" gives 3, while "3a", empty text or an out-of-range number gives 0.
    return ok ? number : 0;
}

bool ImportValues::takeBirthDate(const QString& text, QDate& date, ImportLog& log)
{
    date = QDate();
    if (text.trimmed().isEmpty())
        return true;
    // The second format accepts missing leading zeros: "3/7/1980" fails "MM/dd/yyyy" but matches
    // "M/d/yyyy".
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy"}) {
        date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid())
            return true;
    }
    log.AppendImportLog(
        QStringLiteral("ERROR Field BDATE is not a month/day/year date: %1. Patient will not be "
                       "imported")
            .arg(text));
    return false;
}

bool ImportValues::codeFits(const QString& code, int width, ImportLog& log)
{
    // The length is counted in UTF-16 code units.
    if (code.size() <= width)
        return true;
    log.AppendImportLog(
        QStringLiteral("ERROR Procedure code longer than %1 characters: %2. Patient will not be "
                       "imported")
            .arg(width)
            .arg(code));
    return false;
}

/*
 * Replaces the local PROCEDURES table with rows from a MemoryTable inside one LocalTransaction.
 * Columns present in both tables are paired by name, and one prepared INSERT is bound and run per
 * row. Refused rows are counted, not fatal, and progress is reported every 250 rows and once at
 * the end.
 */
#include "sync/CatalogueCopy.h"

#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "store/Database.h"
#include "store/LocalTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {
constexpr int kProgressEvery = 250;
}

namespace CatalogueCopy {

Result replaceCatalogue(Database& db, const MemoryTable& rows, const Progress& progress)
{
    const QSqlRecord local = db.connection().record(QStringLiteral("PROCEDURES"));
    QStringList names;
    QList<int> sourceColumns;
    for (int i = 0; i < local.count(); ++i) {
        const int source = rows.columnIndex(local.fieldName(i));
        // Local columns the source lacks are left out of the INSERT; if no column matches at all,
        // nothing is deleted and both counts stay zero.
        if (source < 0)
            continue;
        names.append(local.fieldName(i));
        sourceColumns.append(source);
    }
    Result result;
    if (names.isEmpty())
        return result;

    LocalTransaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM PROCEDURES"));
    QSqlQuery insert(db.connection());
    // One placeholder per column: three columns give "?,?,?".
    const QString marks = QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',');
    if (!insert.prepare(
            QStringLiteral("INSERT INTO PROCEDURES (%1) VALUES (%2)").arg(names.join(u','), marks)))
        throw FieldpostError(
            QStringLiteral("The catalogue table refuses the copy: %1").arg(insert.lastError().text()));
    const int total = rows.rowCount();
    for (int row = 0; row < total; ++row) {
        for (int i = 0; i < sourceColumns.size(); ++i)
            insert.bindValue(i, rows.valueAt(row, sourceColumns[i]));
        // the engine undoes only the refused statement; the transaction goes on
        if (insert.exec())
            ++result.inserted;
        else
            ++result.skipped;
        // For 600 rows progress is called at 250 and 500, then with 600 of 600 after the loop.
        if (progress && (row + 1) % kProgressEvery == 0)
            progress(row + 1, total);
    }
    if (result.inserted > 0)
        transaction.commit();
    if (progress)
        progress(total, total);
    return result;
}

} // namespace CatalogueCopy

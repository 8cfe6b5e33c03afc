/*
 * Keeps MODIFIED_PROCEDURES.XML current from a fetched catalogue. The catalogue is filtered to
 * rows modified since its version date, and merged drops the file's rows carrying those codes
 * before appending the changed rows, so each code appears once with its newest row.
 */
#include "sync/ModifiedProcedures.h"

#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "store/PatientAge.h"

#include <QFileInfo>
#include <QSet>

namespace {
const QString kCode = QStringLiteral("GENERICCODE");

// The file's rows whose code the changed rows do not carry, then the changed rows.
MemoryTable merged(const MemoryTable& file, MemoryTable& changed)
{
    QSet<QString> codes;
    // The codes come from the filtered catalogue only, so unchanged procedures keep their rows
    // from the file.
    for (bool more = changed.first(); more; more = changed.next())
        codes.insert(changed.text(kCode));
    MemoryTable result(file.columns());
    // A file without a GENERICCODE column keeps all its rows, and the changed rows are simply
    // appended.
    const int code = file.columnIndex(kCode);
    for (int row = 0; row < file.rowCount(); ++row) {
        if (code >= 0 && codes.contains(file.valueAt(row, code).toString()))
            continue;
        QVariantList values;
        for (int column = 0; column < file.columnCount(); ++column)
            values.append(file.valueAt(row, column));
        result.appendRow(values);
    }
    result.appendRowsByName(changed);
    return result;
}
} // namespace

namespace ModifiedProcedures {

void update(const QString& path, MemoryTable& catalogue, const QString& catalogueVersion)
{
    const QString date = catalogueVersion.left(10);
    if (!QFileInfo::exists(path) || !PatientAge::IsValidDateText(date) ||
        !catalogue.hasColumn(QStringLiteral("MODIFIED"))) {
        catalogue.saveToFile(path);
        return;
    }
    catalogue.setFilter(QStringLiteral("MODIFIED>='%1'").arg(date));
    try {
        // When no row changed since the date, the file is left as it was.
        if (!catalogue.isEmpty()) {
            MemoryTable file;
            file.loadFromFile(path);
            merged(file, catalogue).saveToFile(path);
        }
    } catch (const FieldpostError&) {
        // a file that no longer reads is started again from the whole catalogue
        catalogue.removeFilter();
        catalogue.saveToFile(path);
        return;
    }
    catalogue.removeFilter();
}

} // namespace ModifiedProcedures

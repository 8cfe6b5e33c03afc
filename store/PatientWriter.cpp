/*
 * Saves patient-list rows to PATFILE for the dataset. Each insert or update sends the 23 edited
 * columns as positional parameters, then re-reads the stored row by LABID so the dataset holds
 * what the database kept. Rows are matched by LABID alone, in update and delete as well.
 */
#include "store/PatientWriter.h"

#include "base/Errors.h"
#include "store/Database.h"

#include <QSqlQuery>

namespace {
// Picks the row's values in writtenColumns order, finding each one by the position of its name in
// columns.
QVariantList valuesOf(const QSqlRecord& columns, const QVariantList& row)
{
    QVariantList values;
    for (const QString& name : PatientWriter::writtenColumns())
        values.append(row[columns.indexOf(name)]);
    return values;
}

QVariant labIdOf(const QSqlRecord& columns, const QVariantList& row)
{
    return row[columns.indexOf(QStringLiteral("LABID"))];
}
} // namespace

const QStringList& PatientWriter::writtenColumns()
{
    static const QStringList names = {
        "LABID",   "PNAME",   "PLAST",     "BDATE",   "SEX",      "AGE",      "AGEU",   "MEDINSURANCE",
        "ACCOUNT", "WDATE",   "PHYSICIAN", "EXLABID", "LOCATION", "ROOM",     "SS",     "NOTES",
        "PARAMS",  "PAT_IDX", "RLABID",    "XLIST",   "INSID",    "MEMBERID", "PAYERID"};
    return names;
}

QVariantList PatientWriter::reread(const QSqlRecord& columns, const QVariant& labId)
{
    QSqlQuery query = m_db.exec(QStringLiteral("select * from patfile where LABID=?"), {labId});
    // A row that cannot be found by its LABID throws instead of returning a short row.
    if (!query.next())
        throw FieldpostError(QStringLiteral("Patient %1 is no longer in the list.").arg(labId.toString()));
    QVariantList row;
    for (int i = 0; i < columns.count(); ++i) {
        const QVariant value = query.value(columns.fieldName(i));
        // Values are taken by name in the dataset's column order. Byte-array values come back as
        // text through Database::text; others keep their type.
        row.append(value.typeId() == QMetaType::QByteArray ? QVariant(Database::text(value)) : value);
    }
    return row;
}

QVariantList PatientWriter::insert(const QSqlRecord& columns, const QVariantList& row)
{
    const QStringList& names = writtenColumns();
    QStringList marks;
    // One "?" per written column, 23 in all, bound in the same order that valuesOf produces.
    for (qsizetype i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    m_db.exec(QStringLiteral("INSERT INTO PATFILE (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')),
              valuesOf(columns, row));
    return reread(columns, labIdOf(columns, row));
}

QVariantList PatientWriter::update(const QSqlRecord& columns, const QVariantList& before,
                                   const QVariantList& row)
{
    QStringList assignments;
    for (const QString& name : writtenColumns())
        assignments.append(name + QLatin1String("=?"));
    QVariantList values = valuesOf(columns, row);
    // The WHERE clause uses the LABID from before, so an edit that changes LABID still finds the
    // old row; the re-read then looks up the new LABID.
    values.append(labIdOf(columns, before));
    m_db.exec(QStringLiteral("UPDATE PATFILE SET %1 WHERE LABID=?").arg(assignments.join(u',')), values);
    return reread(columns, labIdOf(columns, row));
}

void PatientWriter::remove(const QSqlRecord& columns, const QVariantList& row)
{
    m_db.exec(QStringLiteral("DELETE FROM PATFILE WHERE LABID=?"), {labIdOf(columns, row)});
}

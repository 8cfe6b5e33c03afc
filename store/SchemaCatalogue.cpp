/*
 * Reads column names, output parameters and procedure source from the database's rdb$ system
 * tables, each query taking one name as its only parameter. Names are matched with "=", so they
 * must be given as stored.
 */
#include "store/SchemaCatalogue.h"

#include "store/Database.h"

namespace {
// Runs the query with the name bound and collects the first column of every row, in the query's
// order; no rows give an empty list.
QStringList firstColumn(Database& db, const QString& sql, const QString& name)
{
    QSqlQuery q = db.exec(sql, {name});
    QStringList values;
    while (Database::next(q))
        values.append(q.value(0).toString());
    return values;
}
} // namespace

namespace SchemaCatalogue {

QStringList columnsOf(Database& db, const QString& relation)
{
    // trim drops the blanks around the stored field names.
    return firstColumn(db,
                       QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                      "where rdb$relation_name=? order by rdb$field_position"),
                       relation);
}

QStringList outputsOf(Database& db, const QString& procedure)
{
    // The condition rdb$parameter_type=1 keeps only the output parameters.
    return firstColumn(db,
                       QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                                      "where rdb$procedure_name=? and rdb$parameter_type=1 "
                                      "order by rdb$parameter_number"),
                       procedure);
}

QString bodyOf(Database& db, const QString& procedure)
{
    // The source is read through Database::text, as PatientWriter::reread does with byte-array
    // values.
    return Database::text(db.scalar(
        QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name=?"),
        {procedure}));
}

} // namespace SchemaCatalogue

/*
 * Reads the SQL scripts built into the program's Qt resources under :/store/sql/ and decodes them
 * as UTF-8, throwing a FieldpostError when one is absent; step n reads upgrade-n.sql.
 */
#include "store/SqlScripts.h"

#include "base/Errors.h"

#include <QFile>

namespace {
QString resource(const QString& name)
{
    QFile file(QStringLiteral(":/store/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw FieldpostError(QStringLiteral("The SQL script %1 is missing from the program.").arg(name));
    return QString::fromUtf8(file.readAll());
}
} // namespace

namespace SqlScripts {

QString baseSchema()
{
    return resource(QStringLiteral("base-schema.sql"));
}

QString upgrade(int step)
{
    return resource(QStringLiteral("upgrade-%1.sql").arg(step));
}

} // namespace SqlScripts

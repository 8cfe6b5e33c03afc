#include "store/Settings.h"

#include "base/Errors.h"
#include "store/Database.h"

#include <QSqlQuery>

QString Settings::GetSetting(const QString& name, const QString& defaultValue) const
{
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT * FROM CONFIG C WHERE C.VNAME=?"), {name});
    if (!query.next())
        return defaultValue;
    const QString value = query.value(QStringLiteral("VVALUE")).toString();
    return value.trimmed().isEmpty() ? defaultValue : value;
}

QString Settings::GetSettingText(const QString& name) const
{
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT VARINI FROM CONFIG C WHERE C.VNAME=?"), {name});
    if (!query.next())
        return QString();
    return Database::text(query.value(0));
}

void Settings::PutSetting(const QString& name, const QString& value)
{
    PutSetting(name, value, QString());
}

void Settings::PutSetting(const QString& name, const QString& value, const QString& longText)
{
    // a nameless setting is always a slip (an unset variable in a command); stored, it would sit
    // in CONFIG under no key any reader asks for
    if (name.trimmed().isEmpty())
        throw FieldpostError(QStringLiteral("A setting needs a name: an empty setting name is refused."));
    m_db.executeProcedure(QStringLiteral("ADD_CONFIG"), {name, value, longText});
}

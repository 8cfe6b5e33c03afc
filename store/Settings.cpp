#include "store/Settings.h"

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
    return QString::fromUtf8(query.value(0).toByteArray());
}

void Settings::PutSetting(const QString& name, const QString& value)
{
    PutSetting(name, value, QString());
}

void Settings::PutSetting(const QString& name, const QString& value, const QString& longText)
{
    m_db.executeProcedure(QStringLiteral("ADD_CONFIG"), {name, value, longText});
}

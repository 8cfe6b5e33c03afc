#pragma once

#include <QString>

class Database;

// The settings table CONFIG: named text values, with a long text beside each.
class Settings
{
public:
    explicit Settings(Database& db) : m_db(db) {}

    // VVALUE of the row; the default when there is no row or the value is empty or blanks only.
    // A non-blank value comes back exactly as stored.
    QString GetSetting(const QString& name, const QString& defaultValue = QString()) const;
    // VARINI of the row; empty when there is no row.
    QString GetSettingText(const QString& name) const;
    // Creates or updates the row through ADD_CONFIG, with an empty long text.
    void PutSetting(const QString& name, const QString& value);
    // The copy of the laboratory's settings also passes the long text.
    void PutSetting(const QString& name, const QString& value, const QString& longText);

private:
    Database& m_db;
};

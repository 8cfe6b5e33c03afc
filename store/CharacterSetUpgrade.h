#pragma once

#include <QString>
#include <QStringList>

class Database;

// A database made by the site's earlier program has the default character set NONE: its text is
// Windows-1252 bytes that the engine hands to our UTF-8 connection unconverted. This declares
// that text WIN1252 (the default character set, the text columns, the text parameters of the
// procedures) without rewriting a stored byte, so the engine converts it as in a database of our
// own. Text blobs keep NONE: the engine cannot redeclare them (see Database::text).
class CharacterSetUpgrade
{
public:
    explicit CharacterSetUpgrade(Database& db) : m_db(db) {}

    // Whether the database's default character set is NONE.
    bool needed();
    // Redeclares everything in one transaction; throws a FieldpostError naming scriptName when a
    // statement fails, and then nothing has changed.
    void run(const QString& scriptName);
    // The statements run() executes.
    QStringList statements();

private:
    QStringList columnStatements();
    QStringList procedureStatements();

    Database& m_db;
};

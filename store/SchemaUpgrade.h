#pragma once

#include "store/Database.h"

// The two upgrade steps run on the default database file at every start, and on a shared
// database when the administrator asks. A step runs when any object it defines is missing or
// out of date, and then only completes what is missing, so it runs at most once on a sound
// database and repairs one that an interrupted upgrade of an earlier build left half-done; a
// step is one transaction, so it never stands half-done again. A database of the site's earlier program first
// has its text declared Windows-1252 (CharacterSetUpgrade), which the steps and this program rely on.
class SchemaUpgrade
{
public:
    SchemaUpgrade(QString databaseFile, DatabaseLogin login);

    // Declares the text of a database of the earlier program, then runs step 1 then step 2
    // (databaseFile may also be a server's "host:path"); throws a FieldpostError when the file
    // cannot be opened or a statement fails (the failing step leaves nothing behind).
    void run();
    void ApplyUpgrade(int step);
    // Whether a step ran.
    bool upgraded() const { return m_upgraded; }
    // Whether the text of a database of the earlier program was declared Windows-1252.
    bool characterSetDeclared() const { return m_characterSetDeclared; }

private:
    void declareCharacterSet();

    QString m_databaseFile;
    DatabaseLogin m_login;
    bool m_upgraded = false;
    bool m_characterSetDeclared = false;
};

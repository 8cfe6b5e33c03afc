#pragma once

#include "store/Database.h"

// The two upgrade steps run on the default database file at every start. Each step's script
// adds its marker column first, so a step runs at most once per database; a step is one
// transaction, so the marker never stands without the rest of its step.
class SchemaUpgrade
{
public:
    SchemaUpgrade(QString databaseFile, DatabaseLogin login);

    // Runs step 1 then step 2; throws a FieldpostError when the file cannot be opened or a
    // statement fails (the failing step leaves nothing behind).
    void run();
    void ApplyUpgrade(int step);
    // Whether a step ran.
    bool upgraded() const { return m_upgraded; }

private:
    QString m_databaseFile;
    DatabaseLogin m_login;
    bool m_upgraded = false;
};

#pragma once

#include "base/ProgramFolder.h"

// One value of an INI file in the program folder: the file is the folder plus name plus ".INI".
// Each call opens the file, does its one operation, and writes the file back only when it changed.
class IniStore
{
public:
    explicit IniStore(ProgramFolder folder) : m_folder(std::move(folder)) {}

    QString IniRead(const QString& name, const QString& section, const QString& key) const;
    void IniWrite(const QString& name, const QString& section, const QString& key,
                  const QString& value) const;
    QString pathOf(const QString& name) const;

private:
    ProgramFolder m_folder;
};

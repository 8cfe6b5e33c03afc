#pragma once

#include "base/IniFile.h"
#include "base/IniStore.h"

#include <sys/types.h>

// IMPORT.INI as the rules read it, field after field: parsed once and parsed again only when the
// file on disk changed (another size, time stamp or file), so an edit takes effect with the next
// field without reading the file for every field.
class RuleFile
{
public:
    explicit RuleFile(IniStore store) : m_store(std::move(store)) {}

    QString value(const QString& section, const QString& key);
    void write(const QString& section, const QString& key, const QString& value);

    static constexpr const char* kName = "IMPORT";

private:
    struct Identity
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Identity& other) const;
    };
    Identity identityOf(const QString& path) const;
    void refresh();

    IniStore m_store;
    QString m_path;
    Identity m_identity;
    IniFile m_ini;
    bool m_loaded = false;
};

#pragma once

#include "base/IniFile.h"
#include "base/IniStore.h"
#include "import/rules/FileChangeWatch.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <sys/types.h>

// IMPORT.INI as the rules read it, field after field: parsed once and parsed again only when the
// file on disk changed (another size, time stamp or file), so an edit takes effect with the next
// field without reading the file for every field. The file is looked at only after the folder's
// change notices named it.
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
    Identity identityOf(const QByteArray& path) const;
    void lookUpPath();
    void refresh();

    struct Place
    {
        QString section;
        QString key;
        bool operator==(const Place& other) const = default;
        // The rules are a few dozen keys of two or three sections: lengths and last letters tell
        // them apart, and hashing whole texts would cost more than the rest of the look-up.
        friend size_t qHash(const Place& place, size_t seed = 0)
        {
            return qHashMulti(seed, place.section.size(), place.key.size(), ending(place.section),
                              ending(place.key));
        }
        static quint64 ending(const QString& text)
        {
            quint64 letters = 0;
            for (qsizetype i = std::max<qsizetype>(0, text.size() - 4); i < text.size(); ++i)
                letters = letters << 16 | text[i].unicode();
            return letters;
        }
    };

    IniStore m_store;
    QString m_path;
    QByteArray m_encodedPath;
    Identity m_identity;
    IniFile m_ini;
    // Values already looked up in m_ini, as spelt by the caller: finding a key in the file means
    // comparing it with every line before it, and the import asks for the same keys field after field.
    QHash<Place, QString> m_values;
    bool m_loaded = false;
    std::unique_ptr<FileChangeWatch> m_watch;
};

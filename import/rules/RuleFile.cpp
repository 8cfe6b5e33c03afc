/*
 * Keeps IMPORT.INI parsed together with a cache of looked-up values. Each value call runs refresh
 * first, which consults the change watch, then compares the file's stat identity, and reparses
 * only when that identity differs. Writes go through the store and set m_loaded false, so the next
 * value call reparses the file.
 */
#include "import/rules/RuleFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

bool RuleFile::Identity::operator==(const Identity& other) const
{
    // Device and inode catch a file that was replaced; size and both time stamps, down to
    // nanoseconds, catch an edit made in place.
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

RuleFile::Identity RuleFile::identityOf(const QByteArray& path) const
{
    Identity identity;
    struct stat info
    {
    };
    // When stat fails, the identity has exists set to false and every other field at zero.
    if (::stat(path.constData(), &info) != 0)
        return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

void RuleFile::lookUpPath()
{
    m_path = m_store.pathOf(QLatin1String(kName));
    m_encodedPath = QFile::encodeName(m_path);
}

void RuleFile::refresh()
{
    if (!m_watch) {
        // Watching starts before the first read, so no edit falls between the two.
        lookUpPath();
        m_watch = std::make_unique<FileChangeWatch>(QFileInfo(m_path).absolutePath(),
                                                    QLatin1String(kName) + QLatin1String(".INI"));
    }
    // Once the file is loaded, no event naming it means the stat call is skipped entirely.
    if (m_loaded && !m_watch->mayHaveChanged())
        return;
    // The name is looked up again while the file is missing: a site may create it in any letter case.
    if (m_path.isEmpty() || !m_identity.exists)
        lookUpPath();
    Identity identity = identityOf(m_encodedPath);
    // A file that existed and is now gone may have come back under another letter case, so the
    // path is looked up again before giving up.
    if (!identity.exists && m_identity.exists) {
        lookUpPath();
        identity = identityOf(m_encodedPath);
    }
    // An unchanged identity keeps both the parsed file and the value cache.
    if (m_loaded && identity == m_identity)
        return;
    m_ini = IniFile::load(m_path);
    // Every reparse empties the cache, since any value may have changed.
    m_values.clear();
    m_identity = identity;
    m_loaded = true;
}

QString RuleFile::value(const QString& section, const QString& key)
{
    refresh();
    const Place place{section, key};
    // The cache keys on section and key exactly as the caller spelt them, so two spellings get two
    // separate entries.
    if (const auto found = m_values.constFind(place); found != m_values.constEnd())
        return *found;
    const QString value = m_ini.value(section, key);
    m_values.insert(place, value);
    return value;
}

void RuleFile::write(const QString& section, const QString& key, const QString& value)
{
    m_store.IniWrite(QLatin1String(kName), section, key, value);
    // With m_loaded false, the next value call skips the watch shortcut and reparses the file.
    m_loaded = false;
}

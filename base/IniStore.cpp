/*
 * Maps a name to name.INI in the program folder and loads the whole file on each call; a write
 * saves the file only when setValue marked it modified.
 */
#include "base/IniStore.h"

#include "base/IniFile.h"

QString IniStore::pathOf(const QString& name) const
{
    return m_folder.filePath(name + QLatin1String(".INI"));
}

QString IniStore::IniRead(const QString& name, const QString& section, const QString& key) const
{
    return IniFile::load(pathOf(name)).value(section, key);
}

void IniStore::IniWrite(const QString& name, const QString& section, const QString& key,
                        const QString& value) const
{
    const QString path = pathOf(name);
    IniFile ini = IniFile::load(path);
    ini.setValue(section, key, value);
    if (ini.isModified())
        ini.save(path);
}

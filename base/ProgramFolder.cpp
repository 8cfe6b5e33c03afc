/*
 * Makes the workstation folder an absolute, cleaned path ending in '/', and resolves a name in it
 * first by exact match, then by a case-insensitive scan of the folder's files.
 */
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

ProgramFolder::ProgramFolder(const QString& path)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
{
    // cleanPath drops a trailing separator, so one is added back and filePath can append names
    // directly.
    if (!m_path.endsWith(u'/'))
        m_path += u'/';
}

ProgramFolder ProgramFolder::fromEnvironment()
{
    const QString home = qEnvironmentVariable("FIELDPOST_HOME");
    if (!home.isEmpty())
        return ProgramFolder(home);
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::filePath(const QString& name) const
{
    const QString exact = m_path + name;
    // A name containing '/' is used as given, and an exact name that exists needs no scan.
    if (name.contains(u'/') || QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(m_path).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return m_path + entry;
    }
    // With no match the name keeps its given case, so a new file gets that name.
    return exact;
}

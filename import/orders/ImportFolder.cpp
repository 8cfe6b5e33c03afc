/*
 * Decides whether a folder may serve as the import folder. It must be set, exist and be a folder,
 * must not lie within the archive folder and must not contain the program folder. Paths are
 * compared after canonical resolution, so links and "." or ".." segments cannot hide a match.
 */
#include "import/orders/ImportFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // A path that cannot be resolved, for example one that does not exist, falls back to its
    // cleaned absolute form, so the comparison still has something to work with.
    return resolved.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : resolved;
}

// Whether inner is the folder outer or lies inside it.
bool within(const QString& inner, const QString& outer)
{
    // The added separator keeps /data/in from counting as lying within /data/inbox.
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}
} // namespace

QString ImportFolder::refusal(const QString& folder, const QString& programFolder,
                              const QString& archiveFolder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("No import folder is set (IMPORT.DIR is empty): nothing was imported.");
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("The import folder %1 does not exist: nothing was imported.").arg(folder);
    if (!info.isDir())
        return QStringLiteral("The import folder %1 is not a folder: nothing was imported.").arg(folder);
    const QString chosen = canonical(folder);
    if (within(chosen, canonical(archiveFolder)))
        return QStringLiteral("The import folder %1 is the archive folder: nothing was imported.")
            .arg(folder);
    if (within(canonical(programFolder), chosen))
        return QStringLiteral("The import folder %1 holds the workstation's own files: nothing was imported.")
            .arg(folder);
    return QString();
}

QStringList ImportFolder::ListFolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
}

#pragma once

#include <QString>
#include <QStringList>

// The import folder named by IMPORT.DIR, and the folders it must never be: orders are read from
// it and deleted, so it cannot be the workstation's own folder, a folder above it or the archive.
namespace ImportFolder {
// Why a run over the folder is refused; empty text when the folder may be used.
QString refusal(const QString& folder, const QString& programFolder, const QString& archiveFolder);
// The names of all entries of the folder ("." and ".." included) in the order the file system
// returns them.
QStringList ListFolderEntries(const QString& folder);
} // namespace ImportFolder

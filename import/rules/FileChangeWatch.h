#pragma once

#include <QByteArray>
#include <QString>

// Tells whether a file of a folder may have changed since the last call, from the kernel's change
// notices for the folder: while nothing happened to the file, asking costs no look-up of its path.
// Where notices cannot be had (no watch left for this user, a folder that went away), every call
// answers that the file may have changed, so the caller looks at the file itself.
class FileChangeWatch
{
public:
    FileChangeWatch(const QString& folder, const QString& fileName);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // Whether the file (its name in any letter case) was written, created, removed or renamed
    // since the last call; true on the first call.
    bool mayHaveChanged();

private:
    void stopWatching();

    int m_descriptor = -1;
    QByteArray m_fileName;
    bool m_first = true;
};

#pragma once

#include <QByteArray>
#include <QString>

// One entry of the import folder, read for import: regular files only, up to a size limit, and
// only once the writer has finished with it.
struct InboxEntry
{
    enum class Kind {
        File,         // content holds the whole file
        Folder,       // a folder, "." and ".." included
        NotRegular,   // a link, device, pipe or socket: never opened for reading
        TooLarge,     // beyond the size limit; left where it is
        BeingWritten, // changed within the last seconds or grew while read; left for the next run
        Gone          // removed since the folder was listed
    };

    Kind kind = Kind::Gone;
    QByteArray content;
    qint64 size = 0;

    // A file changed less than this long ago may still be being written.
    static constexpr int kSettleSeconds = 2;

    static InboxEntry read(const QString& path, qint64 maxBytes);
};

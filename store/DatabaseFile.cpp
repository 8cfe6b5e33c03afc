/*
 * Creates a new workstation database file holding the base schema, and never leaves a partial file
 * under the requested name. The engine first creates an empty file under a temporary name. A
 * Database connection then runs the schema script in it. Only after that connection is closed is
 * the file renamed onto the requested name, and the rename refuses to replace anything. Engine and
 * file-system errors all surface as FieldpostError.
 */
#include "store/DatabaseFile.h"

#include "base/Errors.h"
#include "store/ScriptRunner.h"
#include "store/SqlScripts.h"

#include <QFile>
#include <QFileInfo>

#include <ibase.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString quoted(QString text)
{
    // Makes an SQL string literal by doubling quotes: it's becomes 'it''s'.
    return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
}

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* vector = status;
    // fb_interpret consumes one message per call and advances the vector, so the loop gathers
    // every message of the status, joined by "; ".
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1String("; ");
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

// Renames without ever replacing a file that appeared meanwhile, and makes the new name durable.
void moveIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the existence check and the rename one step. A file that appears at
    // the target after create() checked is reported, not overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error == EEXIST)
            throw FieldpostError(QStringLiteral("%1 already exists; it was left as it is.").arg(to));
        throw FieldpostError(QStringLiteral("Cannot rename %1 to %2: %3")
                                 .arg(from, to, QString::fromLocal8Bit(std::strerror(error))));
    }
    // Syncing the folder records the new directory entry; if the folder cannot be opened, the
    // rename stands but is not synced.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}
} // namespace

namespace DatabaseFile {

void createEmpty(const QString& path, const DatabaseLogin& login)
{
    const QByteArray sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
                                          "DEFAULT CHARACTER SET WIN1252")
                               .arg(quoted(path), quoted(login.user), quoted(login.password))
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle transaction = 0;
    // With zero handles, executing CREATE DATABASE both creates the file and attaches to it,
    // filling db, which is detached right after.
    if (isc_dsql_execute_immediate(status, &db, &transaction, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw FieldpostError(
            QStringLiteral("Cannot create the database %1: %2").arg(path, statusText(status)));
    isc_detach_database(status, &db);
}

void create(const QString& path, const DatabaseLogin& login)
{
    // Working on the absolute path keeps the existence check, the temporary name and the folder
    // sync on the same location whatever the working directory is.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(absolute))
        throw FieldpostError(QStringLiteral("%1 already exists; it was left as it is.").arg(absolute));
    // The folder must already exist; nothing here creates it.
    if (!QFileInfo(QFileInfo(absolute).absolutePath()).isDir())
        throw FieldpostError(QStringLiteral("Cannot create %1: its folder does not exist.").arg(absolute));
    // Built under another name and renamed into place, so a creation that dies half-way never
    // leaves a half-built file under the real name.
    const QString building = absolute + QLatin1String(".creating");
    QFile::remove(building); // what an interrupted creation left
    createEmpty(building, login);
    try {
        {
            // The Database lives only in this inner scope, so its connection is closed before the
            // file is moved.
            Database db(building, login);
            db.open();
            ScriptRunner(db).run(SqlScripts::baseSchema(), QStringLiteral("base schema"));
        }
        moveIntoPlace(building, absolute);
    } catch (const FieldpostError&) {
        QFile::remove(building);
        throw;
    }
}

} // namespace DatabaseFile

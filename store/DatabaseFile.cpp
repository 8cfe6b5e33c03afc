#include "store/DatabaseFile.h"

#include "base/Errors.h"
#include "store/ScriptRunner.h"
#include "store/SqlScripts.h"

#include <QFile>
#include <QFileInfo>

#include <ibase.h>

namespace {
QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
}

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1String("; ");
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}
}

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
    if (isc_dsql_execute_immediate(status, &db, &transaction, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw FieldpostError(QStringLiteral("Cannot create the database %1: %2").arg(path, statusText(status)));
    isc_detach_database(status, &db);
}

void create(const QString& path, const DatabaseLogin& login)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(absolute))
        throw FieldpostError(QStringLiteral("%1 already exists; it was left as it is.").arg(absolute));
    createEmpty(absolute, login);
    try {
        Database db(absolute, login);
        db.open();
        ScriptRunner(db).run(SqlScripts::baseSchema(), QStringLiteral("base schema"));
    } catch (const FieldpostError&) {
        QFile::remove(absolute);
        throw;
    }
}

}

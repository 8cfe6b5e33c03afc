/*
 * Works out where the workstation's database is and which account opens it. It reads optional
 * files in the program folder and falls back to built-in values when a file or key is absent.
 */
#include "store/DatabaseConfig.h"

#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/TextFile.h"

namespace DatabaseConfig {

QString defaultDatabaseFile(const ProgramFolder& folder)
{
    return folder.filePath(QString::fromLatin1(kDefaultFileName));
}

DatabaseLogin login(const ProgramFolder& folder)
{
    const IniFile ini = IniFile::load(folder.filePath(QStringLiteral("DATABASE.INI")));
    // Each key falls back on its own, so a file with only USER still gets the built-in password.
    return DatabaseLogin{
        ini.find(QStringLiteral("DATABASE"), QStringLiteral("USER")).value_or(QStringLiteral("SYSDBA")),
        ini.find(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"))
            .value_or(QStringLiteral("plinthova"))};
}

QString chooseLocator(const ProgramFolder& folder)
{
    const QString path = folder.filePath(QStringLiteral("SERVER.TXT"));
    const std::optional<QString> text = TextFile::readIfPresent(path);
    if (!text)
        return defaultDatabaseFile(folder);
    const QStringList lines = text->split(u'\n');
    for (QString line : lines) {
        // Lines of a CR LF file keep their CR after the split; chopping it keeps it out of the
        // returned locator.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int eq = line.indexOf(u'=');
        // The first line whose key before '=' is SERVER in any case wins, and its value is
        // returned untrimmed. A line starting with '=' has eq 0 and is skipped, and a key with
        // spaces around it does not match.
        if (eq > 0 && line.left(eq).compare(QLatin1String("SERVER"), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    throw FieldpostError(
        QStringLiteral("%1 names no database: it needs a line SERVER=path or SERVER=host:path.").arg(path));
}

} // namespace DatabaseConfig

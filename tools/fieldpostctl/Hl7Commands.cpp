/*
 * Shows an HL7 message file line by line on standard output. The file is parsed by a standalone
 * THL7 and the workstation is never started, so this command changes nothing.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "import/hl7/THL7.h"

#include <QFileInfo>

namespace {
const QString kViewUsage = QStringLiteral("hl7-view FILE");

int hl7View(CommandContext& context)
{
    // With no argument, arg throws the usage text.
    const QString path = context.arg(0, kViewUsage);
    if (!QFileInfo::exists(path))
        throw FieldpostError(QStringLiteral("%1: no such file").arg(path));
    // Only shown: the workstation's hl7.ini stays as its last import left it.
    THL7 parser;
    parser.LoadMessage(path, true);
    // A file without a message gives an error instead of empty output.
    if (!parser.isLoaded())
        throw FieldpostError(QStringLiteral("%1 holds no HL7 message (no \"MSH|\" in it)").arg(path));
    for (const QString& line : parser.lines())
        context.out() << line << '\n';
    context.out().flush();
    return 0;
}
} // namespace

QList<Command> hl7Commands()
{
    return {{QStringLiteral("hl7-view"), kViewUsage, hl7View}};
}

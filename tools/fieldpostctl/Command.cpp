#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "base/StopRequest.h"
#include "workstation/TDM.h"

#include <cstdio>

CommandContext::CommandContext(ProgramFolder folder, QStringList args, bool logEnabled)
    : m_folder(std::move(folder)), m_args(std::move(args)), m_logEnabled(logEnabled), m_out(stdout)
{
}

CommandContext::~CommandContext() = default;

QString CommandContext::arg(int index, const QString& usage) const
{
    if (index >= m_args.size())
        throw FieldpostError(QStringLiteral("missing argument; usage: fieldpostctl %1").arg(usage));
    return m_args[index];
}

TDM& CommandContext::workstation()
{
    if (!m_workstation) {
        // the program's one command-line effect: any first parameter turns the log on
        const QStringList arguments = m_logEnabled ? QStringList{QStringLiteral("--log")} : QStringList();
        m_workstation = std::make_unique<TDM>(m_folder, arguments, m_notices, m_clock);
        // a stop during the start-up ends the command before it begins its work
        StopRequest::check();
    }
    return *m_workstation;
}

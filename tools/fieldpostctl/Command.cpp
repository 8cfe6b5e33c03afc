#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "workstation/TDM.h"

#include <cstdio>

CommandContext::CommandContext(ProgramFolder folder, QStringList args)
    : m_folder(std::move(folder)), m_args(std::move(args)), m_out(stdout)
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
    if (!m_workstation)
        m_workstation = std::make_unique<TDM>(m_folder, QStringList(), m_notices, m_clock);
    return *m_workstation;
}

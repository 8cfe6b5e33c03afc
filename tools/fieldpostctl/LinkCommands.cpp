/*
 * Commands that talk to the laboratory's server through RemoteLink: checking that a server
 * answers, running a query and printing its rows tab-separated, and running a statement script.
 * CommandLink bundles what each command needs. It builds a RemoteLink from the workstation's
 * settings with its own NoticeLog, so a failure the link records can become the error message.
 * Each command builds a fresh CommandLink, makes one call, checks the result, and then either
 * prints or throws.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "base/NoticeLog.h"
#include "link/RemoteLink.h"
#include "workstation/TDM.h"

namespace {
// Tabs and line breaks inside a value would break the one-line-per-row output.
QString cell(QString text)
{
    // The text is taken by value and changed in place; for example "a\tb\nc" becomes "a b c".
    return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

class CommandLink
{
public:
    // Members are built in declaration order, so m_dm and m_notices exist before m_link is built
    // from them; moving m_link above them would hand LinkSetup unbuilt objects.
    explicit CommandLink(CommandContext& context)
        : m_dm(context.workstation()), m_link(LinkSetup{m_dm.programFolder(), m_dm.settings(), m_notices,
                                                        m_dm.clock(), m_dm.account(), m_dm.LogEnabled})
    {
    }
    RemoteLink& link() { return m_link; }
    [[noreturn]] void fail(const QString& fallback)
    {
        // The link's own last notice is the better message; the fallback is used only when the
        // link recorded nothing.
        throw FieldpostError(m_notices.lastNotice().isEmpty() ? fallback : m_notices.lastNotice());
    }

private:
    TDM& m_dm;
    NoticeLog m_notices;
    RemoteLink m_link;
};

int ping(CommandContext& context)
{
    CommandLink command(context);
    if (!command.link().beginCall())
        command.fail(QStringLiteral("no server answers"));
    context.out() << command.link().ServiceUrl() << Qt::endl;
    return 0;
}

int remoteQuery(CommandContext& context)
{
    const QString sql = context.arg(0, QStringLiteral("remote-query SQL"));
    CommandLink command(context);
    command.link().RemoteQuery(sql);
    if (!command.link().RemoteOk())
        command.fail(QStringLiteral("the laboratory sent an empty answer"));
    // vt holds the result of the RemoteQuery call just made.
    MemoryTable& table = command.link().vt();
    QStringList header;
    for (const ColumnDef& column : table.columns())
        header.append(column.name);
    QTextStream& out = context.out();
    out << header.join(u'\t') << '\n';
    // When the result has no rows, first() returns false and only the header line is printed.
    for (bool more = table.first(); more; more = table.next()) {
        QStringList values;
        for (int i = 0; i < table.columnCount(); ++i)
            values.append(cell(table.text(i)));
        out << values.join(u'\t') << '\n';
    }
    // Rows end with '\n' rather than Qt::endl, so one flush at the end pushes them all out.
    out.flush();
    return 0;
}

// For tests and the laboratory's staff: marking records rejected again, seeding accounts.
int remoteScript(CommandContext& context)
{
    const QString script = context.arg(0, QStringLiteral("remote-script SQL"));
    CommandLink command(context);
    command.link().RemoteScript(script);
    if (!command.link().RemoteOk())
        command.fail(QStringLiteral("the laboratory did not run the script"));
    context.out() << "script=ok" << Qt::endl;
    return 0;
}
} // namespace

QList<Command> linkCommands()
{
    return {
        {QStringLiteral("ping"),
         QStringLiteral("ping  (prints the service URL of the first server that answers)"), ping},
        {QStringLiteral("remote-query"),
         QStringLiteral("remote-query SQL  (runs SQL on the laboratory's database; tab-separated rows)"),
         remoteQuery},
        {QStringLiteral("remote-script"),
         QStringLiteral(
             "remote-script SQL  (runs statements separated by \";\" on the laboratory's database)"),
         remoteScript},
    };
}

/*
 * Commands that send the final order list to the laboratory and start a new list, with
 * command-line options answering the questions the program would ask. OptionPrompter answers every
 * yes/no question with the --yes flag and every text question with the --bags value. It echoes
 * each question and answer to stderr and passes notices and messages to the context's NoticeLog.
 * NoProgress drops the progress events. send-list builds its error from the send's outcome and the
 * notices added while sending.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "base/Prompter.h"
#include "workstation/TDM.h"

#include <cstdio>

namespace {

const QString kSendUsage = QStringLiteral("send-list [--yes] [--bags N]");
const QString kNewListUsage = QStringLiteral("new-list [--yes]");

// The person at the command line: the options answer the questions; notices go to stderr.
class OptionPrompter : public Prompter
{
public:
    // An empty bags value means --bags was not given.
    OptionPrompter(NoticeLog& notices, bool yes, std::optional<QString> bags)
        : m_notices(notices), m_yes(yes), m_bags(std::move(bags))
    {
    }
    void ShowNotice(const QString& instruction, const QString& content) override
    {
        m_notices.ShowNotice(instruction, content);
    }
    bool askYesNo(const QString& title, const QString& question) override
    {
        // The same answer goes to every question; without --yes a line such as "Title: question ->
        // no" is printed and false is returned.
        tell(title + QLatin1String(": ") + question +
             (m_yes ? QLatin1String(" -> yes") : QLatin1String(" -> no")));
        return m_yes;
    }
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override
    {
        // Without --bags the echo shows the initial text, while the returned optional is empty.
        tell(title + QLatin1String(": ") + prompt + QLatin1String(" -> ") + m_bags.value_or(initial));
        return m_bags;
    }
    void showMessage(const QString& title, const QString& text) override
    {
        m_notices.showMessage(title, text);
    }

private:
    static void tell(QString line)
    {
        // "\r\n" becomes a space so that each question stays on one stderr line; a lone '\n' is
        // left as it is.
        std::fprintf(stderr, "%s\n", qPrintable(line.replace(QLatin1String("\r\n"), QLatin1String(" "))));
    }

    NoticeLog& m_notices;
    bool m_yes;
    std::optional<QString> m_bags;
};

// Nothing to show while a command sends.
class NoProgress : public SendProgress
{
public:
    void sendStarted(const QString&) override {}
    void exchangeEnded() override {}
    void sendEnded() override {}
};

struct Answers
{
    bool yes = false;
    std::optional<QString> bags;
};

// "--bags 3 --yes" gives bags "3" and yes true. A trailing "--bags" with no value, or --bags for a
// command that takes none, falls through to the unknown-option error. The bag count is not checked
// as a number here.
Answers parseAnswers(const QStringList& args, bool takesBags, const QString& usage)
{
    Answers answers;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--yes"))
            answers.yes = true;
        else if (takesBags && args[i] == QLatin1String("--bags") && i + 1 < args.size())
            answers.bags = args[++i];
        else
            throw FieldpostError(
                QStringLiteral("unknown option %1; usage: fieldpostctl %2").arg(args[i], usage));
    }
    return answers;
}

int sendList(CommandContext& context)
{
    const Answers answers = parseAnswers(context.args(), true, kSendUsage);
    TDM& dm = context.workstation();
    OptionPrompter prompter(context.notices(), answers.yes, answers.bags);
    NoProgress progress;
    // Counting first means every notice at or past this index came from the send.
    const qsizetype noticesBefore = context.notices().lines().size();
    const FinalListSender::Outcome outcome = dm.SendFinalList(progress, prompter, dm.listPrintouts());
    // Without --yes the prompter answers no, so the send is not attempted and the error names the
    // options needed.
    if (!outcome.attempted)
        throw FieldpostError(
            QStringLiteral("nothing was sent: the list is sent with --yes and at least one sample "
                           "bag; usage: fieldpostctl %1")
                .arg(kSendUsage));
    if (!outcome.sent) {
        // the first notice says why; the ones after it are about the paper fallback
        const QStringList& notices = context.notices().lines();
        // The first notice added during the send is used, not the last.
        throw FieldpostError(notices.size() > noticesBefore
                                 ? notices[noticesBefore]
                                 : QStringLiteral("the laboratory did not confirm the list; it stays"));
    }
    context.out() << "OrderId=" << outcome.orderId << '\n'
                  << "Confirmation=" << outcome.confirmation << '\n'
                  << "PatientsSent=" << outcome.patientsSent << '\n'
                  << "PatientsKept=" << outcome.patientsKept << '\n'
                  << "BagLabels=" << outcome.bags << Qt::endl;
    return 0;
}

int newList(CommandContext& context)
{
    const Answers answers = parseAnswers(context.args(), false, kNewListUsage);
    OptionPrompter prompter(context.notices(), answers.yes, std::nullopt);
    // NewOrderList receives a prompter that answers no unless --yes was given; a false result
    // becomes an error.
    if (!context.workstation().NewOrderList(prompter))
        throw FieldpostError(QStringLiteral("the list was not cleared"));
    context.out() << "the list is cleared" << Qt::endl;
    return 0;
}

} // namespace

QList<Command> sendCommands()
{
    return {
        {QStringLiteral("send-list"), kSendUsage, sendList},
        {QStringLiteral("new-list"), kNewListUsage, newList},
    };
}

/*
 * Implements the account commands of fieldpostctl: price access, the price list, downloading and
 * correcting rejected records, and the help entries. Each command takes a CommandContext, starts
 * the workstation through it, works through helper objects built on the workstation's link, and
 * writes tab-separated lines to standard output. Failures are thrown as FieldpostError, using the
 * last notice the workstation showed when there is one and a fixed fallback otherwise.
 * accountCommands registers each command with its name and usage text.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"
#include "link/RemoteLink.h"
#include "store/Settings.h"
#include "sync/HelpEntries.h"
#include "sync/PriceAccess.h"
#include "sync/PriceList.h"
#include "sync/RejectedRecords.h"
#include "workstation/TDM.h"

namespace {
// Tabs and line breaks inside a value would break the one-line-per-row output.
QString cell(QString text)
{
    // Each of these characters becomes one space, so a line always keeps as many fields as the
    // title line.
    return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

// Numbers with this many decimals; -1 for the table's own text of the value.
QString valueText(const MemoryTable& table, int row, int column, int decimals)
{
    const ColumnDef& definition = table.columns()[column];
    const QVariant value = table.valueAt(row, column);
    // A negative decimals selects the table's own text; otherwise the value is formatted with that
    // many decimals.
    return cell(decimals < 0 ? ColumnValue::text(definition, value)
                             : ColumnValue::text(definition, value, decimals));
}

// A header line of titles, then one line per visible row of the named columns.
void printTable(QTextStream& out, const MemoryTable& table, const QStringList& titles,
                const QStringList& names, const QList<int>& decimals = {})
{
    out << titles.join(u'\t') << '\n';
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList values;
        for (int i = 0; i < names.size(); ++i) {
            // A name missing from the table still yields an empty field, keeping the columns
            // aligned with the titles.
            const int column = table.columnIndex(names[i]);
            // decimals.value(i, -1) defaults to -1 for missing entries, so the default empty list
            // prints every column as table text.
            values.append(column < 0 ? QString() : valueText(table, row, column, decimals.value(i, -1)));
        }
        out << values.join(u'\t') << '\n';
    }
    out.flush();
}

[[noreturn]] void failWithNotice(CommandContext& context, const QString& fallback)
{
    const QString notice = context.notices().lastNotice();
    // The last notice explains the failure more precisely than the fixed text; the fallback is
    // used only when no notice was shown.
    throw FieldpostError(notice.isEmpty() ? fallback : notice);
}

int priceAccess(CommandContext& context)
{
    TDM& dm = context.workstation();
    const bool visible = PriceAccess(dm.link(), context.notices()).LoadPriceAccess();
    context.out() << "Visible=" << (visible ? "true" : "false") << Qt::endl;
    // Exit code 1 only when the remote link is not OK and prices are not visible; either one alone
    // gives 0.
    return dm.link().RemoteOk() || visible ? 0 : 1;
}

int prices(CommandContext& context)
{
    const QString usage = QStringLiteral("prices [--code PREFIX] [--desc TEXT]");
    const QStringList& args = context.args();
    // Either no arguments or one option with its value.
    if (args.size() != 0 && args.size() != 2)
        throw FieldpostError(QStringLiteral("usage: fieldpostctl %1 (one filter at a time)").arg(usage));
    TDM& dm = context.workstation();
    PriceList list(dm.link());
    // The prices are fetched before the option name is checked, so an unknown option is reported
    // only after a successful fetch.
    if (!list.fetch())
        failWithNotice(context, QStringLiteral("the laboratory sent no prices"));
    if (args.size() == 2 && args[0] == QLatin1String("--code"))
        list.filterByCode(args[1]);
    else if (args.size() == 2 && args[0] == QLatin1String("--desc"))
        list.filterByDescription(args[1]);
    else if (args.size() == 2)
        throw FieldpostError(QStringLiteral("usage: fieldpostctl %1").arg(usage));
    QStringList titles;
    QStringList names;
    QList<int> decimals;
    // Titles, names and decimals are filled from one list, so index i refers to the same column in
    // all three.
    for (const PriceList::Column& column : PriceList::columns()) {
        titles.append(column.title);
        names.append(column.name);
        decimals.append(column.decimals);
    }
    printTable(context.out(), list.table(), titles, names, decimals);
    return 0;
}

RejectedRecords rejectedRecords(CommandContext& context)
{
    TDM& dm = context.workstation();
    // The records file RCV.DAT lies in the workstation's program folder.
    return RejectedRecords(dm.link(), context.notices(),
                           dm.programFolder().filePath(QStringLiteral("RCV.DAT")));
}

int rejectedDownload(CommandContext& context)
{
    RejectedRecords records = rejectedRecords(context);
    if (!records.download())
        failWithNotice(context, QStringLiteral("the laboratory sent no rejected records"));
    // The column names serve as both the titles and the columns to print.
    printTable(context.out(), records.table(), RejectedRecords::columns(), RejectedRecords::columns());
    return 0;
}

// "LABID=INSID,MEMBERID": the member number runs to the end, commas included.
struct SetArgument
{
    qlonglong labId;
    QString insurer;
    QString member;
};

SetArgument parseSet(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    // The comma search starts after '=', so commas before it are ignored; a missing '=' is caught
    // by the check below.
    const qsizetype comma = text.indexOf(u',', equals + 1);
    bool isNumber = false;
    const qlonglong labId = text.left(equals).trimmed().toLongLong(&isNumber);
    if (equals < 0 || comma < 0 || !isNumber)
        throw FieldpostError(QStringLiteral("--set takes LABID=INSID,MEMBERID, not \"%1\"").arg(text));
    // Example: "15=INS1,12,34" gives equals 2 and comma 7, so lab id 15, insurer "INS1" and member
    // "12,34".
    return {labId, text.mid(equals + 1, comma - equals - 1), text.mid(comma + 1)};
}

int rejectedUpload(CommandContext& context)
{
    const QStringList& args = context.args();
    QList<SetArgument> sets;
    // Arguments come in pairs; a wrong option or a trailing "--set" without a value gives the
    // usage error.
    for (int i = 0; i < args.size(); i += 2) {
        if (args[i] != QLatin1String("--set") || i + 1 >= args.size())
            throw FieldpostError(
                QStringLiteral("usage: fieldpostctl rejected-upload --set LABID=INSID,MEMBERID ..."));
        sets.append(parseSet(args[i + 1]));
    }
    RejectedRecords records = rejectedRecords(context);
    // The records must be downloaded before rowOf can find the lab ids.
    if (!records.download())
        failWithNotice(context, QStringLiteral("the laboratory sent no rejected records"));
    // every correction is checked before anything is sent
    for (const SetArgument& set : sets) {
        const int row = records.rowOf(set.labId);
        // An unknown lab id throws before upload, so nothing is sent when any correction is
        // invalid.
        if (row < 0)
            throw FieldpostError(
                QStringLiteral("record %1 is not among the rejected records").arg(set.labId));
        records.setCorrection(row, set.insurer, set.member);
    }
    const RejectedRecords::UploadResult result = records.upload();
    context.out() << "Sent=" << result.sent << '\n';
    // A negative stillRejected means the laboratory could not be asked, so no count is printed.
    if (result.sent > 0 && result.stillRejected >= 0)
        context.out() << "StillRejected=" << result.stillRejected << '\n';
    context.out().flush();
    // Sending nothing fails only when corrections were given; with no --set arguments it exits 0.
    if (result.sent == 0 && !sets.isEmpty())
        failWithNotice(context, QStringLiteral("no correction was sent"));
    if (result.stillRejected < 0 && result.sent > 0)
        failWithNotice(context, QStringLiteral("the laboratory could not be asked what is still rejected"));
    // Example: with sent 3 and notTaken 1 the message reads "1 of the 3 corrected records are
    // still rejected".
    if (result.notTaken > 0)
        throw FieldpostError(QStringLiteral("%1 of the %2 corrected records are still rejected")
                                 .arg(result.notTaken)
                                 .arg(result.sent));
    return 0;
}

int helpEntries(CommandContext& context)
{
    // The HELP.URL setting text is parsed into numbered entries; captions go through cell so each
    // entry stays on one line.
    const QString text = context.workstation().settings().GetSettingText(QStringLiteral("HELP.URL"));
    for (const HelpEntry& entry : HelpEntries::parse(text))
        context.out() << entry.number << '\t' << cell(entry.caption) << '\t' << entry.address << '\n';
    context.out().flush();
    return 0;
}
} // namespace

QList<Command> accountCommands()
{
    return {
        {QStringLiteral("price-access"),
         QStringLiteral("price-access  (prints Visible=true when the account may see its prices)"),
         priceAccess},
        {QStringLiteral("prices"),
         QStringLiteral("prices [--code PREFIX] [--desc TEXT]  (the account's prices, tab-separated)"),
         prices},
        {QStringLiteral("rejected-download"),
         QStringLiteral("rejected-download  (the account's rejected records into RCV.DAT, tab-separated)"),
         rejectedDownload},
        {QStringLiteral("rejected-upload"),
         QStringLiteral("rejected-upload --set LABID=INSID,MEMBERID ...  (sends corrections; prints "
                        "StillRejected=N)"),
         rejectedUpload},
        {QStringLiteral("help-entries"),
         QStringLiteral("help-entries  (the help documents of HELP.URL: number, caption, address)"),
         helpEntries},
    };
}

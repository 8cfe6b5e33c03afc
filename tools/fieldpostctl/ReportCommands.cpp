/*
 * Commands that produce the order-list reports: the order list or the final list as a PDF, the
 * barcode sheet as a PDF, and the order list sent to the report printer. Each command gets the
 * workstation's ListReports through ListReports::of and asks it for a PageDocument. It then saves
 * or prints that document and reports the page count.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "print/ReportPrinter.h"
#include "workstation/ListReports.h"
#include "workstation/TDM.h"

namespace {

const QString kOrderListUsage = QStringLiteral("order-list-pdf OUT.pdf [--final ORDERID --confirmation N]");
const QString kSheetUsage = QStringLiteral("barcode-sheet-pdf OUT.pdf");
const QString kPrintUsage = QStringLiteral("print-order-list");

// The value after an option, or a usage error when the option is there without one.
QString optionValue(const QStringList& args, const QString& option)
{
    // Only the first occurrence counts. With ["out.pdf", "--final", "--confirmation", "7"], the
    // value after --final starts with "--", so the call throws.
    const qsizetype at = args.indexOf(option);
    // An absent option returns an empty string, which callers treat as not given; an explicitly
    // empty value looks the same.
    if (at < 0)
        return QString();
    if (at + 1 >= args.size() || args[at + 1].startsWith(QLatin1String("--")))
        throw FieldpostError(
            QStringLiteral("%1 needs a value; usage: fieldpostctl %2").arg(option, kOrderListUsage));
    return args[at + 1];
}

int orderListPdf(CommandContext& context)
{
    const QString outFile = context.arg(0, kOrderListUsage);
    const QString orderId = optionValue(context.args(), QStringLiteral("--final"));
    const QString confirmation = optionValue(context.args(), QStringLiteral("--confirmation"));
    // --confirmation without --final is refused; --final without --confirmation goes ahead with
    // "Confirmation ID : " followed by nothing.
    if (orderId.isEmpty() && !confirmation.isEmpty())
        throw FieldpostError(QStringLiteral("--confirmation goes with --final; usage: fieldpostctl ") +
                             kOrderListUsage);
    ListReports& reports = ListReports::of(context.workstation());
    const std::optional<PageDocument> pages =
        orderId.isEmpty()
            ? reports.OrderListDocument()
            : reports.FinalListDocument(orderId, QStringLiteral("Confirmation ID : ") + confirmation);
    // No document means exit 1 with no message printed here.
    if (!pages)
        return 1;
    pages->savePdf(outFile, QStringLiteral("Order List"));
    context.out() << outFile << ": " << pages->pageCount() << " page(s)" << Qt::endl;
    return 0;
}

int barcodeSheetPdf(CommandContext& context)
{
    const QString outFile = context.arg(0, kSheetUsage);
    const BarcodeSheet::Result sheet = ListReports::of(context.workstation()).BarcodeSheetDocument();
    sheet.pages.savePdf(outFile, QStringLiteral("Barcode Order"));
    context.out() << outFile << ": " << sheet.pages.pageCount() << " page(s)" << Qt::endl;
    // The PDF is saved even when some entries are too long; exit code 1 marks that case.
    return sheet.tooLong.isEmpty() ? 0 : 1;
}

int printOrderList(CommandContext& context)
{
    ListReports& reports = ListReports::of(context.workstation());
    const ReportPrinter printer = reports.reportPrinter();
    const std::optional<PageDocument> pages = reports.OrderListDocument();
    if (!pages)
        return 1;
    printer.print(*pages, QStringLiteral("Order List"));
    context.out() << pages->pageCount() << " page(s) printed on " << printer.displayName() << Qt::endl;
    return 0;
}

} // namespace

QList<Command> reportCommands()
{
    return {
        {QStringLiteral("order-list-pdf"), kOrderListUsage, orderListPdf},
        {QStringLiteral("barcode-sheet-pdf"), kSheetUsage, barcodeSheetPdf},
        {QStringLiteral("print-order-list"), kPrintUsage, printOrderList},
    };
}

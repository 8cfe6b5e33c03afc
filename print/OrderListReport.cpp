/*
 * Builds the order list as a PageDocument. It writes one gridded table row per snapshot row, with
 * a blank line whenever LabID changes, and counts each row's STemp in StorageCounters. It then
 * writes a totals block of headings, counts and signature lines, which it moves whole to a new
 * page when it does not fit, and ends with the confirmation line. The report header is drawn by
 * the page-start handler, so it repeats on every page the composer opens.
 */
#include "print/OrderListReport.h"

#include "base/MemoryTable.h"
#include "print/PageComposer.h"
#include "print/ReportHeader.h"
#include "print/StorageCounters.h"

namespace {

QString listRow(const MemoryTable& rows)
{
    const auto t = [&rows](const char* column) { return rows.text(QLatin1String(column)); };
    // Joined with "|" into table cells; for example, Age "34" with AgeU "Y" gives the cell "34Y",
    // and the last cell is the storage code, a dash and DeptID2.
    return QStringList{t("RLabID"),
                       t("PLast") + QStringLiteral(", ") + t("PName"),
                       t("Sex"),
                       t("Age") + t("AgeU"),
                       t("GenericCode"),
                       t("Description"),
                       t("STemp") + u'-' + t("DeptID2")}
        .join(u'|');
}

} // namespace

PageDocument OrderListReport::compose(MemoryTable& rows, const QStringList& storageCodes,
                                      const ReportHeader& header, const QString& confirmationText)
{
    PageComposer page;
    page.setGrids(true, true);
    page.setPageStart([&header](PageComposer& p) { header.PageNewPage(p); });
    StorageCounters counters(storageCodes);

    page.beginDocument();
    for (bool more = rows.first(); more;) {
        page.writeTableLine(listRow(rows));
        // The counter sees every row, including rows of the same LabID.
        counters.add(rows.text(QStringLiteral("STemp")));
        const QString labId = rows.text(QStringLiteral("LabID"));
        // LabID is read before advancing, so a blank separator line goes only between groups and
        // never after the last row.
        more = rows.next() && !rows.eof();
        if (more && rows.text(QStringLiteral("LabID")) != labId)
            page.writeLine(QString());
    }
    page.writeLine(QString());

    const QString headings = QStringLiteral("[A]mbiente|[F]rozen|[R]efrig|Total|Firmas");
    const QString counts = counters.countsLine();
    const QString signatures = QStringLiteral(
        "||||\n1.Recolector :_____________________________\n\n2.Laboratorio :___________________________");
    const auto setTotalsFormat = [&page] {
        page.setTableFormat(QLatin1String(kTotalsColumns));
        page.setTableGrid(true);
    };
    // the totals go on one page in their own columns, never split by a page break
    setTotalsFormat();
    // Measured in the totals format; the signatures cell starts with a line break, so it takes
    // four lines: one empty, the collector line, another empty one and the laboratory line.
    const double block =
        page.tableLineHeight(headings) + page.tableLineHeight(counts) + page.tableLineHeight(signatures);
    if (block > page.remainingHeight()) {
        // Grids are turned off before newPage runs the header handler, and the totals format is
        // set again afterwards because the handler may change the table format.
        page.setTableGrid(false);
        page.newPage();
        setTotalsFormat();
    }
    page.writeTableLine(headings);
    page.writeTableLine(counts);
    page.writeTableLine(signatures);
    // The closing line is written as a plain full-width line without the grid.
    page.setTableGrid(false);
    page.writeLine(QStringLiteral("Order Posted ") + confirmationText);
    return page.endDocument();
}

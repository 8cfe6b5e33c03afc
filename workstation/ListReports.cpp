/*
 * Builds the workstation's printed lists from the TDM data module. orderList loads the saved list
 * snapshot and the procedures' storage codes and composes the order list under a ReportHeader.
 * BarcodeSheetDocument exports the list through PAT_EXPORT and composes one barcode cell per
 * patient. Both read the shared m_state, whose mode flags are set for one document at a time, and
 * refresh its version text from the optional version source before composing.
 */
#include "workstation/ListReports.h"

#include "base/MemoryTable.h"
#include "orders/ListSnapshot.h"
#include "orders/QueryTable.h"
#include "print/InstalledPrinters.h"
#include "print/OrderListReport.h"
#include "print/PageComposer.h"
#include "print/PatientText.h"
#include "print/ReportHeader.h"
#include "print/ReportPrinter.h"
#include "workstation/TDM.h"

#include <QFileInfo>

ListReports::ListReports(TDM& dm) : m_dm(dm) {}

ListReports& ListReports::of(TDM& dm)
{
    // the data module creates its printouts as ListReports when it starts
    return static_cast<ListReports&>(dm.listPrintouts());
}

QString ListReports::BuildPatientText(int labId)
{
    // A new PatientText is made on each call; only its text is returned, and its values are
    // dropped.
    return PatientText(m_dm.database(), m_dm.programFolder(), m_dm.account().number)
        .BuildPatientText(labId)
        .text;
}

ReportPrinter ListReports::reportPrinter() const
{
    // The printer is chosen on each call from the current settings and the printers CUPS reports
    // now, so a change to either applies to the next print.
    return ReportPrinter::select(m_dm.settings(), InstalledPrinters::fromCups());
}

std::optional<PageDocument> ListReports::OrderListDocument()
{
    return orderList(m_dm.OrderId, m_dm.ConfirmationText, true);
}

std::optional<PageDocument> ListReports::orderList(const QString& orderId, const QString& confirmationText,
                                                   bool takeSnapshot)
{
    // An order list is never composed in barcode sheet mode; FinalListMode stays as the caller's
    // guard set it.
    m_state.BarcodeSheetMode = false;
    if (m_versionSource)
        m_state.VersionText = m_versionSource();
    // Only the preliminary list saves a new snapshot; the final list keeps the file the send
    // wrote.
    if (takeSnapshot)
        m_dm.SaveLastList();
    const QString snapshot = m_dm.programFolder().filePath(QLatin1String(ListSnapshot::kFileName));
    // Without a snapshot file, a notice is shown and the empty result tells the caller there is
    // nothing to print.
    if (!QFileInfo::exists(snapshot)) {
        m_dm.prompter().ShowNotice(
            QStringLiteral("No order list yet"),
            QStringLiteral("No order list has been saved on this workstation yet. Enter "
                           "patients and their procedures, then show the list again."));
        return std::nullopt;
    }
    MemoryTable rows;
    rows.loadFromFile(snapshot);
    QStringList storageCodes;
    // One entry for each distinct param1 value of the procedures table, passed to the report as
    // the storage codes.
    QSqlQuery codes = m_dm.database().exec(QStringLiteral("select param1 from procedures group by param1"));
    while (codes.next())
        storageCodes.append(codes.value(0).toString());
    const ReportHeader header(m_dm.programFolder(), m_dm.settings(), m_dm.account(), m_state, orderId);
    return OrderListReport::compose(rows, storageCodes, header, confirmationText);
}

BarcodeSheet::Result ListReports::BarcodeSheetDocument()
{
    // The header below reads m_state while this guard is alive.
    const ModeGuard sheetMode(m_state.BarcodeSheetMode);
    if (m_versionSource)
        m_state.VersionText = m_versionSource();
    PatientText patientText(m_dm.database(), m_dm.programFolder(), m_dm.account().number);
    ReportHeader header(m_dm.programFolder(), m_dm.settings(), m_dm.account(), m_state, m_dm.OrderId);
    PageComposer page;
    // Each new page starts with the list header.
    page.setPageStart([&header](PageComposer& p) { header.PageNewPage(p); });
    MemoryTable rows;
    // Called by BarcodeSheet::compose. It saves a fresh snapshot, lets the header re-read the list
    // time, writes PAT_EXPORT's rows to BC.xml, loads them back and returns the row count.
    const auto exportRows = [&] {
        m_dm.SaveLastList();
        header.reReadListTime();
        const QString file = m_dm.programFolder().filePath(QLatin1String(kSheetRowsFile));
        {
            QSqlQuery query = m_dm.database().exec(QStringLiteral("SELECT * FROM PAT_EXPORT(?)"),
                                                   {exportAccountNumber(m_dm.account().number)});
            QueryTable::read(query).saveToFile(file);
        }
        rows.loadFromFile(file);
        return rows.rowCount();
    };
    const auto patientCell = [&](int row) {
        // The LABID column is looked up by name on each call, read as a 64-bit integer and then
        // narrowed to int.
        const int labId = int(rows.valueAt(row, rows.columnIndex(QStringLiteral("LABID"))).toLongLong());
        const PatientText::Result patient = patientText.BuildPatientText(labId);
        return BarcodeSheet::cell(patient.values, patient.text);
    };
    BarcodeSheet::Result result = BarcodeSheet::compose(page, exportRows, patientCell);
    // One notice is shown for each patient in tooLong, after the whole sheet has been composed.
    for (const QString& patient : result.tooLong)
        m_dm.prompter().ShowNotice(QStringLiteral("Barcode Order"),
                                   QStringLiteral("The patient %1. The cell is marked; send this patient's "
                                                  "order another way.")
                                       .arg(patient));
    return result;
}

std::optional<PageDocument> ListReports::FinalListDocument(const QString& orderId,
                                                           const QString& confirmationText)
{
    // FinalListMode is held only while the final list is composed.
    const ModeGuard finalList(m_state.FinalListMode);
    return orderList(orderId, confirmationText, false);
}

void ListReports::printFinalList(const QString& orderId, const QString& confirmationText)
{
    const std::optional<PageDocument> pages = FinalListDocument(orderId, confirmationText);
    // A missing snapshot becomes an exception for the caller, after orderList has already shown
    // its notice.
    if (!pages)
        throw FieldpostError(QStringLiteral("The final order list cannot be printed: no list was saved."));
    reportPrinter().print(*pages, QStringLiteral("Order List ") + orderId);
}

void ListReports::showBarcodeSheet()
{
    const BarcodeSheet::Result sheet = BarcodeSheetDocument();
    // Without a viewer the sheet is still composed, so its too-long notices still appear.
    if (m_sheetViewer)
        m_sheetViewer(sheet.pages);
}

#pragma once

#include "orders/ListPrintouts.h"
#include "print/BarcodeSheet.h"
#include "print/PageDocument.h"
#include "print/ReportState.h"

#include <functional>
#include <optional>

class ReportPrinter;
class TDM;

// The printed lists of the workstation: the order list (preliminary or final) and the barcode
// order sheet, composed from the data module's records and printed on the report printer.
class ListReports : public ListPrintouts
{
public:
    static constexpr const char* kSheetRowsFile = "BC.xml";

    explicit ListReports(TDM& dm);
    // The data module's printed lists: the ListPrintouts it holds.
    static ListReports& of(TDM& dm);

    // The barcode sheet's text of the patient with that LABID; rewrites 2D.TXT.
    QString BuildPatientText(int labId);
    // Where the version text of the list titles comes from (the main window's version label).
    void setVersionSource(std::function<QString()> source) { m_versionSource = std::move(source); }

    // The order list of the current snapshot (saved first when the list has rows). Without any
    // saved list there is nothing to show: a notice says so and the result is empty.
    std::optional<PageDocument> OrderListDocument();
    // The final list of a confirmed send, titled with its order identifier, from Last.xml as the
    // send wrote it (no new snapshot: patients the laboratory did not hold are still listed).
    std::optional<PageDocument> FinalListDocument(const QString& orderId, const QString& confirmationText);
    // The barcode order sheet of the exported list; a patient whose text does not fit one symbol
    // gets a notice naming the patient and a marked cell.
    BarcodeSheet::Result BarcodeSheetDocument();
    // The printer the reports go to now.
    ReportPrinter reportPrinter() const;

    void printFinalList(const QString& orderId, const QString& confirmationText) override;
    // Composes the sheet and hands it to the viewer (the preview of the main window).
    void showBarcodeSheet() override;
    void setSheetViewer(std::function<void(const PageDocument&)> viewer)
    {
        m_sheetViewer = std::move(viewer);
    }

    ReportState& state() { return m_state; }

private:
    std::optional<PageDocument> orderList(const QString& orderId, const QString& confirmationText,
                                          bool takeSnapshot);

    TDM& m_dm;
    ReportState m_state;
    std::function<void(const PageDocument&)> m_sheetViewer;
    std::function<QString()> m_versionSource;
};

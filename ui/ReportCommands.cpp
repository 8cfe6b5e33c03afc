/*
 * Holds the main window's print commands. It creates a preview panel on the central widget and
 * keeps that panel over the "Notebook" pages through an event filter. It also creates one printer
 * selection window that is kept for later use. Callbacks are registered on ListReports so that
 * report sheets open in the preview. Those callbacks also read the version label, and the
 * destructor clears them because they capture this. The focus highlighter is switched off while
 * the preview is visible and on again when it closes.
 */
#include "ui/ReportCommands.h"

#include "print/InstalledPrinters.h"
#include "print/PatientLabelPrinter.h"
#include "print/RawPrintError.h"
#include "print/ReportPrinter.h"
#include "ui/FocusHighlighter.h"
#include "ui/ReportPreviewPanel.h"
#include "ui/TfPrint.h"
#include "workstation/ListReports.h"
#include "workstation/TDM.h"

#include <QEvent>
#include <QLabel>

ReportCommands::ReportCommands(TDM& dm, QWidget* central, FocusHighlighter& focus)
    : QObject(central), m_dm(dm), m_focus(focus)
{
    m_preview = new ReportPreviewPanel(central);
    // the preview lies over the pages only, so the side bar stays readable beside it
    m_pages = central->findChild<QWidget*>(QStringLiteral("Notebook"));
    if (m_pages)
        m_pages->installEventFilter(this);
    connect(m_preview, &ReportPreviewPanel::closed, this, [this] { m_focus.setEnabled(true); });
    // The label callback runs whenever the printer window asks for a sample, so it reflects the
    // records at that moment.
    m_printWindow = new TfPrint(
        PrinterSelection(m_dm.settings(), InstalledPrinters::fromCups()),
        [this] { return firstLabelStream(); }, central->window());
    ListReports::of(m_dm).setSheetViewer([this](const PageDocument& pages) { showPreview(pages); });
    // the list titles carry the version label as the start-up synchronisation left it
    ListReports::of(m_dm).setVersionSource([window = central->window()] {
        const QLabel* label = window->findChild<QLabel*>(QStringLiteral("lbVersion"));
        return label ? label->text() : QString();
    });
}

bool ReportCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pages && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_preview->placeWithin(
            QRect(m_pages->mapTo(m_preview->parentWidget(), QPoint(0, 0)), m_pages->size()));
    return QObject::eventFilter(watched, event);
}

ReportCommands::~ReportCommands()
{
    // Without clearing these, ListReports would keep lambdas pointing at a deleted object.
    ListReports::of(m_dm).setSheetViewer({});
    ListReports::of(m_dm).setVersionSource({});
}

void ReportCommands::btOrdersClick()
{
    // Nothing is shown when ListReports returns no document.
    if (std::optional<PageDocument> pages = ListReports::of(m_dm).OrderListDocument())
        showPreview(std::move(*pages));
}

void ReportCommands::btOrderBCClick()
{
    m_dm.listPrintouts().showBarcodeSheet();
}

void ReportCommands::brPrinterClick()
{
    m_printWindow->exec();
}

void ReportCommands::showPreview(PageDocument pages)
{
    m_focus.setEnabled(false);
    m_preview->showDocument(std::move(pages), ListReports::of(m_dm).reportPrinter().displayName(),
                            [this] { printPreview(); });
}

void ReportCommands::printPreview()
{
    // the printer is chosen again, so a choice made since the preview opened applies
    try {
        ListReports::of(m_dm).reportPrinter().print(m_preview->document(), QStringLiteral("Order List"));
    } catch (const ERAWPrintError& e) {
        // The reason is appended after a space only when it is non-empty.
        m_dm.prompter().ShowNotice(QStringLiteral("Printing failed"),
                                   e.reason().isEmpty() ? e.message() : e.message() + u' ' + e.reason());
    }
}

QString ReportCommands::firstLabelStream()
{
    // With no patient rows there is no label to produce, and an empty string is returned.
    if (m_dm.records().tbPats.isEmpty())
        return QString();
    const QStringList streams = PatientLabelPrinter(m_dm.labelDriver(), m_dm.database(), m_dm.settings(),
                                                    m_dm.records(), m_dm.account())
                                    .PatientLabelStreams();
    return streams.isEmpty() ? QString() : streams.first();
}

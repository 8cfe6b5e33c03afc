#pragma once

#include <QObject>

class FocusHighlighter;
class PageDocument;
class ReportPreviewPanel;
class TDM;
class TfPrint;
class QWidget;

// The main window's paper commands: the preliminary order list and the barcode order sheet in the
// preview panel, and the printer selection window behind "Barcode Printer" and "Report Printer".
class ReportCommands : public QObject
{
    Q_OBJECT
public:
    // The preview panel is placed on the window's central area; the printer window is created now
    // and kept.
    ReportCommands(TDM& dm, QWidget* central, FocusHighlighter& focus);
    ~ReportCommands() override;

    ReportPreviewPanel* oPanel() const { return m_preview; }
    TfPrint* printerWindow() const { return m_printWindow; }

    void btOrdersClick();
    void btOrderBCClick();
    // "Barcode Printer" and "Report Printer" both open the printer selection window.
    void brPrinterClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPreview(PageDocument pages);
    void printPreview();
    QString firstLabelStream();

    TDM& m_dm;
    FocusHighlighter& m_focus;
    ReportPreviewPanel* m_preview = nullptr;
    QWidget* m_pages = nullptr;
    TfPrint* m_printWindow = nullptr;
};

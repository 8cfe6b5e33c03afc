#pragma once

#include "print/PrinterSelection.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The printer selection window: the label printer, the report printer and the label geometry,
// each stored as soon as it changes, with a picture of the current patient's first label as the
// printer would make it with the values shown.
class TfPrint : public QDialog
{
    Q_OBJECT
public:
    // labelStream gives the current patient's first label stream with the stored settings, or
    // an empty text when there is no label to show.
    TfPrint(PrinterSelection selection, std::function<QString()> labelStream, QWidget* parent = nullptr);

    void rgPrinters1Click();
    void rgPrinters2Click();
    void bcSizeChange();
    void bcTextMChange();
    void bcBcMarginChange();
    // Redraws the label picture from the stored settings.
    void refreshLabelPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    QWidget* printerPanel(const QString& title, const char* groupName, QButtonGroup*& group);

    PrinterSelection m_selection;
    std::function<QString()> m_labelStream;
    QButtonGroup* m_labelPrinters = nullptr;
    QButtonGroup* m_reportPrinters = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QSpinBox* m_textMargin = nullptr;
    QSpinBox* m_barcodeMargin = nullptr;
    QLabel* m_labelPicture = nullptr;
};

/*
 * Builds the printer selection dialog: two radio lists of the same printer names (one for labels,
 * one for reports), the label size and two margins, and a picture of the label. FormCreate loads
 * the stored values into the widgets before the constructor connects any handler, so loading
 * writes nothing back. After that, each click or value change stores its one setting through the
 * PrinterSelection copy. A change to the label size or a margin also asks labelStream again and
 * redraws the picture. The picture is also redrawn each time the dialog is shown.
 */
#include "ui/TfPrint.h"

#include "base/Errors.h"
#include "print/LabelPreview.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

TfPrint::TfPrint(PrinterSelection selection, std::function<QString()> labelStream, QWidget* parent)
    : QDialog(parent), m_selection(std::move(selection)), m_labelStream(std::move(labelStream))
{
    setObjectName(QStringLiteral("TfPrint"));
    setWindowTitle(QStringLiteral("Select Printers"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("  Select Printers"));
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);

    auto* panels = new QHBoxLayout;
    auto* labelSide = new QVBoxLayout;
    labelSide->addWidget(
        printerPanel(QStringLiteral(" Select Barcode Printer"), "rgPrinters1", m_labelPrinters));
    auto* geometry = new QFormLayout;
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(QStringLiteral("bcSize"));
    m_size->setDecimals(2);
    m_size->setSingleStep(0.1);
    // The size takes two decimals in steps of 0.1, from 0.5 to 8. A stored size outside this range
    // is clamped by setValue in FormCreate, and the clamped value is not stored, because signals
    // are blocked there.
    m_size->setRange(0.5, 8);
    m_textMargin = new QSpinBox;
    m_textMargin->setObjectName(QStringLiteral("bcTextM"));
    m_barcodeMargin = new QSpinBox;
    m_barcodeMargin->setObjectName(QStringLiteral("bcBcMargin"));
    // Both margins are whole numbers from 0 to 1600, so FormCreate rounds the stored numbers
    // before setting them.
    for (QSpinBox* box : {m_textMargin, m_barcodeMargin})
        box->setRange(0, 1600);
    const std::pair<QWidget*, QString> fields[] = {{m_size, QStringLiteral("Barcode Size")},
                                                   {m_textMargin, QStringLiteral("Text Margin")},
                                                   {m_barcodeMargin, QStringLiteral("Barcode Margin")}};
    for (const auto& [field, caption] : fields) {
        field->setAccessibleName(caption);
        geometry->addRow(caption, field);
    }
    labelSide->addLayout(geometry);
    m_labelPicture = new QLabel;
    m_labelPicture->setObjectName(QStringLiteral("labelPreview"));
    m_labelPicture->setAccessibleName(QStringLiteral("Label Preview"));
    m_labelPicture->setFrameShape(QFrame::Box);
    m_labelPicture->setAlignment(Qt::AlignCenter);
    m_labelPicture->setMinimumSize(460, 260);
    labelSide->addWidget(m_labelPicture);
    panels->addLayout(labelSide);
    panels->addWidget(printerPanel(QStringLiteral(" Select Report Printer"), "rgPrinters2", m_reportPrinters),
                      0, Qt::AlignTop);
    layout->addLayout(panels);

    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    FormCreate();
    connect(m_labelPrinters, &QButtonGroup::idClicked, this, &TfPrint::rgPrinters1Click);
    connect(m_reportPrinters, &QButtonGroup::idClicked, this, &TfPrint::rgPrinters2Click);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &TfPrint::bcSizeChange);
    connect(m_textMargin, &QSpinBox::valueChanged, this, &TfPrint::bcTextMChange);
    connect(m_barcodeMargin, &QSpinBox::valueChanged, this, &TfPrint::bcBcMarginChange);
}

// Each radio button's id is its index in the printer name list, and that index is what
// storePrinter saves and storedPrinter returns. Both panels list the same names, so one index
// means the same printer in either list. The group pointer is written through the reference, so
// the member is set before FormCreate reads it.
QWidget* TfPrint::printerPanel(const QString& title, const char* groupName, QButtonGroup*& group)
{
    auto* panel = new QGroupBox(title);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* list = new QGroupBox(QStringLiteral(" Printers "));
    list->setObjectName(QString::fromLatin1(groupName));
    list->setAccessibleName(title.trimmed());
    auto* listLayout = new QVBoxLayout(list);
    group = new QButtonGroup(this);
    const QStringList& names = m_selection.printers().names();
    for (int i = 0; i < names.size(); ++i) {
        auto* entry = new QRadioButton(names[i]);
        group->addButton(entry, i);
        listLayout->addWidget(entry);
    }
    panelLayout->addWidget(list);
    return panel;
}

void TfPrint::FormCreate()
{
    // setting what is stored writes nothing back
    for (auto [group, key] : {std::pair{m_labelPrinters, PrinterSelection::kLabelPrinter},
                              std::pair{m_reportPrinters, PrinterSelection::kReportPrinter}}) {
        // button() gives null for an id with no button, such as a stored index of 5 when only 3
        // printers are listed. In that case no radio in that list starts checked.
        if (QAbstractButton* entry = group->button(m_selection.storedPrinter(key)))
            entry->setChecked(true);
    }
    // The blockers last until the function returns, so none of the three setValue calls emits
    // valueChanged.
    const QSignalBlocker size(m_size);
    const QSignalBlocker text(m_textMargin);
    const QSignalBlocker barcode(m_barcodeMargin);
    m_size->setValue(m_selection.storedNumber(PrinterSelection::kSize));
    // Rounds to the nearest whole number; for example, a stored 12.6 becomes 13.
    m_textMargin->setValue(qRound(m_selection.storedNumber(PrinterSelection::kTextMargin)));
    m_barcodeMargin->setValue(qRound(m_selection.storedNumber(PrinterSelection::kBarcodeMargin)));
}

void TfPrint::rgPrinters1Click()
{
    // idClicked only follows a click on a radio, so checkedId is the clicked button's index here
    // rather than -1.
    m_selection.storePrinter(PrinterSelection::kLabelPrinter, m_labelPrinters->checkedId());
}

void TfPrint::rgPrinters2Click()
{
    m_selection.storePrinter(PrinterSelection::kReportPrinter, m_reportPrinters->checkedId());
}

void TfPrint::bcSizeChange()
{
    m_selection.storeNumber(PrinterSelection::kSize, m_size->value());
    refreshLabelPreview();
}

void TfPrint::bcTextMChange()
{
    m_selection.storeNumber(PrinterSelection::kTextMargin, m_textMargin->value());
    refreshLabelPreview();
}

void TfPrint::bcBcMarginChange()
{
    m_selection.storeNumber(PrinterSelection::kBarcodeMargin, m_barcodeMargin->value());
    refreshLabelPreview();
}

// Gets the label text from labelStream, then renders it. An empty text clears the picture and
// shows a message instead. A FieldpostError thrown by the stream or the renderer puts its message
// in place of the picture, so a bad label never leaves an old picture on screen.
void TfPrint::refreshLabelPreview()
{
    try {
        // A labelStream with no function set is treated the same as a patient with no label.
        const QString stream = m_labelStream ? m_labelStream() : QString();
        if (stream.isEmpty()) {
            m_labelPicture->setPixmap(QPixmap());
            m_labelPicture->setText(QStringLiteral("The current patient has no label to show."));
            return;
        }
        m_labelPicture->setPixmap(QPixmap::fromImage(LabelPreview::render(stream)));
    } catch (const FieldpostError& e) {
        m_labelPicture->setPixmap(QPixmap());
        m_labelPicture->setText(e.message());
    }
}

// The current patient can change between openings, so the picture is rebuilt before each show
// rather than once in the constructor.
void TfPrint::showEvent(QShowEvent* event)
{
    refreshLabelPreview();
    QDialog::showEvent(event);
}

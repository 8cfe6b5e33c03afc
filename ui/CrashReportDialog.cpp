/*
 * Builds a dialog that shows a critical icon beside the wrapped message, a note naming
 * bugreport.txt, the report in a read-only box, and a Close button.
 */
#include "ui/CrashReportDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

CrashReportDialog::CrashReportDialog(const QString& message, const QString& report, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("An error occurred"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* text = new QLabel(message);
    text->setWordWrap(true);
    // The message can be selected with the mouse for copying, but it cannot be edited.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addWidget(text, 1);
    layout->addLayout(header);
    layout->addWidget(new QLabel(tr("This report was saved to bugreport.txt in the workstation folder:")));
    auto* details = new QPlainTextEdit(report);
    details->setReadOnly(true);
    details->setMinimumSize(560, 220);
    layout->addWidget(details);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so it ends the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

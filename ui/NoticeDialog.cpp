/*
 * Lays out a modal notice: a 40 by 40 information icon beside a bold, enlarged, blue instruction
 * and a selectable detail text, with one Close button below. Both texts wrap and are shown as
 * plain text, and the minimum width of 380 keeps short texts from squeezing the window into a
 * narrow column.
 */
#include "ui/NoticeDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

NoticeDialog::NoticeDialog(const QString& instruction, const QString& content, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    body->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    auto* main = new QLabel(instruction);
    main->setObjectName(QStringLiteral("instruction"));
    QFont large = main->font();
    // 1.3 times the label's own size, so a 9 point font becomes 11.7 points.
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    main->setFont(large);
    main->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    main->setWordWrap(true);
    auto* detail = new QLabel(content);
    detail->setObjectName(QStringLiteral("content"));
    detail->setWordWrap(true);
    // The reader can select and copy the detail, but cannot edit it.
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // texts from the lab link are plain; never let one be read as markup
    main->setTextFormat(Qt::PlainText);
    detail->setTextFormat(Qt::PlainText);
    texts->addWidget(main);
    texts->addWidget(detail);
    texts->addStretch();
    body->addLayout(texts, 1);
    layout->addLayout(body);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close carries the reject role; wiring it to accept makes a click on Close end the dialog as
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

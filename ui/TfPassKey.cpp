/*
 * Builds a frameless dialog with one upper-case password box. Pressing Enter checks the text
 * against PriceAccess, clears the box and accepts. ask() runs the dialog modally and returns
 * whether the key matched, and each showing resets that result and clears the box.
 */
#include "ui/TfPassKey.h"

#include "sync/PriceAccess.h"
#include "ui/Captions.h"
#include "ui/EntryValidator.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfPassKey::TfPassKey(const PriceAccess& access, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_access(access)
{
    setObjectName(QStringLiteral("TfPassKey"));
    setWindowTitle(QStringLiteral("PassKey"));
    // each typed character shows as "o"
    setStyleSheet(
        QStringLiteral("#TfPassKey { background: #f8fbff; border: 2px solid #1f4e8c; }"
                       "QLineEdit { padding: 4px; font-size: 12pt; lineedit-password-character: 111; }"
                       "#caption { font-weight: bold; color: #163a6b; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    m_entry = new QLineEdit;
    m_entry->setObjectName(QStringLiteral("Edit1"));
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setValidator(new EntryValidator(EntryValidator::Case::Upper, m_entry));
    QLabel* caption = Captions::captionFor(m_entry, QStringLiteral("PassKey"));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);
    layout->addWidget(m_entry);
    layout->addWidget(new QLabel(QStringLiteral("Enter PassKey and press [ENTER]")));
    connect(m_entry, &QLineEdit::returnPressed, this, &TfPassKey::Edit1KeyPress);
    resize(300, 130);
}

bool TfPassKey::ask()
{
    exec();
    // exec()'s own result is not used: Enter accepts even for a wrong key, so m_accepted carries
    // the answer, and a close by any other way leaves the false that FormShow set.
    return m_accepted;
}

void TfPassKey::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfPassKey::FormShow()
{
    // an earlier right key opens nothing by itself
    m_accepted = false;
    m_entry->clear();
    // Focus goes to the box so typing can start at once.
    m_entry->setFocus(Qt::OtherFocusReason);
}

void TfPassKey::Edit1KeyPress()
{
    m_accepted = m_access.keyMatches(m_entry->text());
    // The box is cleared right after the check so the key does not stay in it.
    m_entry->clear();
    accept();
}

/*
 * Implements Prompter with modal Qt dialogs parented to m_parent. QPointer resets to null if that
 * window is destroyed, and the prompts then open without a parent.
 */
#include "ui/WindowPrompter.h"

#include "ui/NoticeDialog.h"

#include <QInputDialog>
#include <QMessageBox>

void WindowPrompter::ShowNotice(const QString& instruction, const QString& content)
{
    NoticeDialog dialog(instruction, content, m_parent);
    dialog.exec();
}

bool WindowPrompter::askYesNo(const QString& title, const QString& question)
{
    // No is the default button, so pressing Enter alone answers no.
    return QMessageBox::question(m_parent, title, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> WindowPrompter::askText(const QString& title, const QString& prompt,
                                               const QString& initial)
{
    bool accepted = false;
    const QString text =
        QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, initial, &accepted);
    // A cancelled dialog gives no value, while an accepted empty entry comes back as an empty
    // string.
    if (!accepted)
        return std::nullopt;
    return text;
}

void WindowPrompter::showMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, m_parent);
    // Plain text format, so the message is never read as rich-text markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

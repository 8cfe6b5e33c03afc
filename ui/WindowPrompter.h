#pragma once

#include "base/Prompter.h"

#include <QPointer>
#include <QWidget>

// The prompter of the program: notices, questions and input boxes as modal windows over the
// main window (or centred on the screen before it exists).
class WindowPrompter : public Prompter
{
public:
    void setParentWindow(QWidget* window) { m_parent = window; }

    void ShowNotice(const QString& instruction, const QString& content) override;
    bool askYesNo(const QString& title, const QString& question) override;
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override;
    void showMessage(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> m_parent;
};

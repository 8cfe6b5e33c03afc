#pragma once

#include <QString>
#include <optional>

// Everything a subsystem needs from the person in front of the screen. The windows implement
// it; without a window the answers come from a log-only or scripted implementation.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // The notice dialog "Zodavo Ruzaduz": returns when the person closes it.
    virtual void ShowNotice(const QString& instruction, const QString& content) = 0;
    virtual bool askYesNo(const QString& title, const QString& question) = 0;
    // An input box; no value when the person cancels.
    virtual std::optional<QString> askText(const QString& title, const QString& prompt,
                                           const QString& initial) = 0;
    // A message box of a validation rule (VBScript MsgBox).
    virtual void showMessage(const QString& title, const QString& text) = 0;
};

#pragma once

#include "base/Prompter.h"

#include <QStringList>

// The prompter without a window (command line, batch runs): notices and messages go to stderr
// and are kept; questions take the answer given at construction.
class NoticeLog : public Prompter
{
public:
    explicit NoticeLog(bool answerYes = false) : m_answerYes(answerYes) {}

    void ShowNotice(const QString& instruction, const QString& content) override;
    bool askYesNo(const QString& title, const QString& question) override;
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override;
    void showMessage(const QString& title, const QString& text) override;

    const QStringList& lines() const { return m_lines; }
    // The last notice as "instruction: content", empty when none was shown.
    QString lastNotice() const { return m_lastNotice; }

private:
    void record(const QString& line);

    bool m_answerYes;
    QStringList m_lines;
    QString m_lastNotice;
};

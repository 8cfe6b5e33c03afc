#pragma once

#include "base/Prompter.h"

#include <QQueue>
#include <QStringList>

// The prompter of the tests: records every notice and question, and answers from a queue.
class ScriptedPrompter : public Prompter
{
public:
    void ShowNotice(const QString& instruction, const QString& content) override;
    bool askYesNo(const QString& title, const QString& question) override;
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override;
    void showMessage(const QString& title, const QString& text) override;

    // Answers for the next questions, in order; an empty queue answers no / cancel.
    QQueue<bool> yesNoAnswers;
    QQueue<std::optional<QString>> textAnswers;

    // "instruction|content" per notice, in order.
    QStringList notices;
    // The same with the content cut to its first line: the notice's own words without the
    // reason a failure of the link adds below them.
    QStringList noticeHeadlines() const;
    QStringList questions;
    QStringList messages;
};

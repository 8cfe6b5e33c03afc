/*
 * Stands in for the user in tests: each prompt is logged as "title|text" in its own list, and
 * answers are taken from the front of the matching queue.
 */
#include "tests/support/ScriptedPrompter.h"

void ScriptedPrompter::ShowNotice(const QString& instruction, const QString& content)
{
    notices.append(instruction + u'|' + content);
}

bool ScriptedPrompter::askYesNo(const QString& title, const QString& question)
{
    questions.append(title + u'|' + question);
    // An exhausted queue answers false, so a test that queued too few answers sees the user
    // decline.
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

std::optional<QString> ScriptedPrompter::askText(const QString& title, const QString& prompt, const QString&)
{
    questions.append(title + u'|' + prompt);
    // The initial text is ignored; an empty queue returns nullopt, which reads as a cancel.
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
}

void ScriptedPrompter::showMessage(const QString& title, const QString& text)
{
    messages.append(title + u'|' + text);
}

QStringList ScriptedPrompter::noticeHeadlines() const
{
    QStringList headlines;
    for (const QString& notice : notices)
        headlines.append(notice.section(u'\n', 0, 0));
    return headlines;
}

/*
 * Implements Prompter without a window: each notice, question and message becomes one line kept in
 * m_lines and printed to stderr. Questions get the yes or no chosen at construction, or the
 * initial text.
 */
#include "base/NoticeLog.h"

#include <cstdio>

void NoticeLog::record(const QString& line)
{
    m_lines.append(line);
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

void NoticeLog::ShowNotice(const QString& instruction, const QString& content)
{
    m_lastNotice = content.isEmpty() ? instruction : instruction + QLatin1String(": ") + content;
    record(m_lastNotice);
}

bool NoticeLog::askYesNo(const QString& title, const QString& question)
{
    record(title + QLatin1String(": ") + question + (m_answerYes ? " -> yes" : " -> no"));
    return m_answerYes;
}

std::optional<QString> NoticeLog::askText(const QString& title, const QString& prompt, const QString& initial)
{
    // Acts as if the person accepted the box, giving back the initial value unchanged.
    record(title + QLatin1String(": ") + prompt + QLatin1String(" -> ") + initial);
    return initial;
}

void NoticeLog::showMessage(const QString& title, const QString& text)
{
    record(title.isEmpty() ? text : title + QLatin1String(": ") + text);
}

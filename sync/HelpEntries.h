#pragma once

#include <QList>
#include <QString>

// The laboratory's help documents, from the long text of HELP.URL: "n=caption|address" lines
// read for n = 1, 2, ... up to the number of lines.
struct HelpEntry
{
    // 1, 2, ... in the order shown
    int number = 0;
    QString caption;
    QString address;
};

namespace HelpEntries {
// Lines without "|" and addresses that are not web pages are left out; every entry carries its
// own line's address, so a left-out line moves no other entry.
QList<HelpEntry> parse(const QString& helpUrlText);
} // namespace HelpEntries

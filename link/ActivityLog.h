#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct Account;
class Clock;

// The trace of every remote call, "DebugFile.txt" in the workstation folder. It is written only
// when the program was started with a command-line argument; then it keeps growing across runs.
class ActivityLog
{
public:
    // serviceUrl gives the service address at the moment of each entry.
    ActivityLog(QString filePath, bool enabled, const Account& account, const Clock& clock,
                std::function<QString()> serviceUrl);

    bool LogEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const QStringList& lines() const { return m_lines; }
    const QString& filePath() const { return m_filePath; }

    // Five lines per entry; the whole log is written back to the file. Throws a FieldpostError
    // when the file cannot be written.
    void LogActivity(const QString& kind, const QString& detail);

private:
    QString m_filePath;
    bool m_enabled;
    const Account& m_account;
    const Clock& m_clock;
    std::function<QString()> m_serviceUrl;
    QStringList m_lines;
};

#pragma once

#include <QApplication>

class Clock;

// The application object: an error that escapes an event handler ends only the user's action;
// it is saved to bugreport.txt and shown in the crash-report dialog.
class FieldpostApplication : public QApplication
{
public:
    // The clock stamps the error reports.
    FieldpostApplication(int& argc, char** argv, const Clock& clock);
    bool notify(QObject* receiver, QEvent* event) override;

    void setBugReportPath(const QString& path) { m_bugReportPath = path; }
    // Saves and shows an error; used for errors outside event handlers too (start-up).
    void reportError(const QString& message);

private:
    const Clock& m_clock;
    QString m_bugReportPath;
};

#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler ends only the user's action;
// it is saved to bugreport.txt and shown in the crash-report dialog.
class FieldpostApplication : public QApplication
{
public:
    FieldpostApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    void setBugReportPath(const QString& path) { m_bugReportPath = path; }
    // Saves and shows an error; used for errors outside event handlers too (start-up).
    void reportError(const QString& message);

private:
    QString m_bugReportPath;
};

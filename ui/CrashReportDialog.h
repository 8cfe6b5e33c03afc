#pragma once

#include <QDialog>

// Shows an error that escaped an action, after it was saved to bugreport.txt.
class CrashReportDialog : public QDialog
{
    Q_OBJECT
public:
    CrashReportDialog(const QString& message, const QString& report, QWidget* parent = nullptr);
};

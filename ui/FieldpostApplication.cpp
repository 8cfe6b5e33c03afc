/*
 * Wraps event delivery so that an exception escaping a handler is written to the bug report and
 * shown in a dialog while the event loop goes on.
 */
#include "ui/FieldpostApplication.h"

#include "base/CrashReport.h"
#include "base/Errors.h"
#include "ui/CrashReportDialog.h"

FieldpostApplication::FieldpostApplication(int& argc, char** argv, const Clock& clock)
    : QApplication(argc, argv), m_clock(clock)
{
    setApplicationName(QStringLiteral("Fieldpost"));
    setApplicationVersion(QStringLiteral("10.0"));
}

bool FieldpostApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const FieldpostError& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    }
    // After an error the event counts as not handled.
    return false;
}

void FieldpostApplication::reportError(const QString& message)
{
    // The report entry carries the clock, the version and the message; the dialog runs modally
    // over the active window.
    const QString report = CrashReport::append(m_bugReportPath, m_clock, applicationVersion(), message);
    CrashReportDialog dialog(message, report, activeWindow());
    dialog.exec();
}

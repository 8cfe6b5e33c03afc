/*
 * Builds a plain-text error report and appends it to a file. stackTrace captures up to 64 frames
 * with execinfo and demangles each C++ name it can. compose puts the time, version and message
 * above the trace. append writes the result as UTF-8 and returns the text whether or not the write
 * succeeded.
 */
#include "base/CrashReport.h"

#include "base/Clock.h"
#include "base/DateFormat.h"

#include <QFile>

#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

namespace {
QString stackTrace()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&free)> symbols(backtrace_symbols(frames, count), &free);
    QString out;
    // Starts at 1 to leave out the frame of stackTrace itself. Both backtrace_symbols and
    // __cxa_demangle allocate with malloc, hence the free deleters.
    for (int i = 1; symbols && i < count; ++i) {
        QString line = QString::fromLocal8Bit(symbols.get()[i]);
        // demangle "module(mangled+offset)" so the trace reads as C++ names
        const int open = line.indexOf(u'(');
        const int plus = line.indexOf(u'+', open);
        // A frame without a symbol, such as "module(+0x1a)", has the plus right after the
        // parenthesis and is kept unchanged.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            std::unique_ptr<char, decltype(&free)> name(
                abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &free);
            if (status == 0 && name)
                line = line.left(open + 1) + QString::fromLatin1(name.get()) + line.mid(plus);
        }
        out += QLatin1String("  ") + line + u'\n';
    }
    return out;
}
} // namespace

namespace CrashReport {

QString compose(const Clock& clock, const QString& version, const QString& message)
{
    // The pattern has no am/pm, so the hour is on the 24-hour clock.
    return QStringLiteral("date/time : %1\nversion   : %2\nmessage   : %3\nstack:\n%4\n")
        .arg(DateFormat::format(clock.now(), QStringLiteral("mm/dd/yyyy hh:nn:ss")), version, message,
             stackTrace());
}

QString append(const QString& bugReportPath, const Clock& clock, const QString& version,
               const QString& message)
{
    QString report = compose(clock, version, message);
    QFile file(bugReportPath);
    if (!file.open(QIODevice::Append | QIODevice::Text) || file.write(report.toUtf8()) < 0)
        report += QStringLiteral("(this report could not be saved to %1: %2)\n")
                      .arg(bugReportPath, file.errorString());
    return report;
}

} // namespace CrashReport

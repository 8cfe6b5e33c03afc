/*
 * Tests CrashReport::append. Each report starts with date/time, version and message lines, is
 * appended to the file and is also returned as text. When the file cannot be written, the text is
 * still returned with a note naming the path.
 */
#include "base/Clock.h"
#include "base/CrashReport.h"
#include "tests/support/TestData.h"

#include <QTemporaryDir>
#include <QTest>

class TestCrashReport : public QObject
{
    Q_OBJECT
private slots:
    void reportsAppendToTheFile()
    {
        QTemporaryDir dir;
        // FixedClock pins the time so the header is predictable. The later 12/13/2026 shows that
        // the month comes first.
        FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        const QString path = dir.filePath("bugreport.txt");
        const QString first = CrashReport::append(path, clock, "10.0", "first fault");
        QVERIFY2(
            first.startsWith("date/time : 12/12/2026 14:05:09\nversion   : 10.0\nmessage   : first fault\n"
                             "stack:\n"),
            qPrintable(first));
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
        const QString second = CrashReport::append(path, clock, "10.0", "second fault");
        QVERIFY(second.startsWith("date/time : 12/13/2026 08:00:00\n"));
        // The file must hold both reports in order, with nothing between them.
        QCOMPARE(QString::fromUtf8(TestData::readFile(path)), first + second);
    }

    void reportThatCannotBeSavedSaysWhy()
    {
        QTemporaryDir dir;
        FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        // The parent folders do not exist, so the save must fail.
        const QString path = dir.filePath("no/folder/bugreport.txt");
        const QString report = CrashReport::append(path, clock, "10.0", "fault");
        QVERIFY(report.startsWith("date/time : 12/12/2026 14:05:09\n"));
        QVERIFY2(report.contains("could not be saved to " + path), qPrintable(report));
    }
};

QTEST_GUILESS_MAIN(TestCrashReport)
#include "TestCrashReport.moc"

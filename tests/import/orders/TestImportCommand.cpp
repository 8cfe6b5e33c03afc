/*
 * Drives the fieldpostctl command line against a workstation folder that the command itself
 * prepares: init-db, a catalogue script and IMPORT.DIR. One test checks the import command's
 * output and exit codes for good, bad and refused runs. Another kills import runs over 200 files
 * at several moments and then checks through a direct database connection that every order was
 * stored exactly once.
 */
#include "store/DatabaseConfig.h"
#include "tests/import/orders/ImportFixture.h"
#include "tests/support/FieldpostctlRun.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <csignal>

namespace {
// Same as ImportFixture::drop with a fixed age of 60 seconds, so the import treats the file as
// finished.
void dropOld(const QString& path, const QByteArray& content)
{
    TestData::writeFile(path, content);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
}
} // namespace

// fieldpostctl import: the same run from the command line, and what a killed run leaves behind.
class TestImportCommand : public QObject
{
    Q_OBJECT

    // A workstation folder prepared by the command line itself, with a catalogue and an inbox.
    QString prepare(QTemporaryDir& dir)
    {
        const QString home = dir.path() + u'/';
        // Each step that exits nonzero returns an empty path, which the tests check with isEmpty.
        if (runFieldpostctl(home, {"init-db"}).exitCode != 0)
            return QString();
        TestData::writeFile(
            home + "catalogue.sql",
            "EXECUTE PROCEDURE DEPT_UPDATE('40', 'CHEMISTRY', 'CHEM');\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('GLU', 'GLUCOSE', '40');\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('BUN', 'UREA', '40');\n");
        QDir().mkpath(home + "inbox");
        // The catalogue holds GLU and BUN only; IMPORT.DIR is given with its trailing slash.
        if (runFieldpostctl(home, {"script", home + "catalogue.sql"}).exitCode != 0 ||
            runFieldpostctl(home, {"put", "IMPORT.DIR", home + "inbox/"}).exitCode != 0)
            return QString();
        return home;
    }

private slots:
    void printsTheLogAndExitsByOutcome()
    {
        QTemporaryDir dir{TempWorkstation::temporaryRoot()};
        const QString home = prepare(dir);
        QVERIFY(!home.isEmpty());
        dropOld(home + "inbox/good.txt", delimitedOrder());
        // A Q sex field gives a rejected record.
        dropOld(home + "inbox/bad.txt", delimitedOrder({{6, "Q"}}));
        const CommandRun run = runFieldpostctl(home, {"import", "--no-print"});
        // A rejected record still leaves exit code 0; the log is printed on stdout with LF line
        // ends.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Patient imported : JOHN DOE\n") && run.out.contains("EMPTY Sex FieldQ\n"),
                 qPrintable(run.out + run.err));

        QCOMPARE(runFieldpostctl(home, {"import", "--bogus"}).exitCode, 1);
        // Pointing IMPORT.DIR at the workstation folder itself makes the next import refuse with
        // exit 1 and a single line on stderr.
        QCOMPARE(runFieldpostctl(home, {"put", "IMPORT.DIR", home}).exitCode, 0);
        const CommandRun refused = runFieldpostctl(home, {"import"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.contains("holds the workstation's own files"));
        QCOMPARE(refused.err.count(u'\n'), 1);
    }

    // Killed at several moments of a run over 200 files, then run again: every order once.
    void aKilledRunNeitherLosesNorDoublesAnOrder()
    {
        QTemporaryDir dir{TempWorkstation::temporaryRoot()};
        const QString home = prepare(dir);
        QVERIFY(!home.isEmpty());
        // Odd orders are delimited with EXLABID EXi, and even ones are HL7 with PID-3 EXi, so
        // every order has its own EXLABID.
        constexpr int kOrders = 200;
        for (int i = 0; i < kOrders; ++i) {
            const QByteArray content =
                i % 2 ? delimitedOrder({{12, QString("EX%1").arg(i)}})
                      : hl7Order().replace("|A123|", "|EX" + QByteArray::number(i) + "|");
            dropOld(home + QString("inbox/order%1.%2").arg(i).arg(i % 2 ? "txt" : "hl7"), content);
        }
        // A run may end before its delay, so the kill is sent only while it is still running.
        for (int delayMs : {300, 900, 1700, 2600}) {
            QProcess run;
            run.start(QStringLiteral(FIELDPOSTCTL), {"--home", home, "import", "--no-print"});
            QVERIFY(run.waitForStarted());
            QTest::qWait(delayMs);
            const qint64 pid = run.processId();
            if (run.state() == QProcess::Running && pid > 0)
                ::kill(pid_t(pid), SIGKILL);
            run.waitForFinished();
        }
        // One uninterrupted run must take whatever the killed runs left in the inbox.
        const CommandRun last = runFieldpostctl(home, {"import", "--no-print"});
        QVERIFY2(last.exitCode == 0, qPrintable(last.err));
        QVERIFY(QDir(home + "inbox").entryList(QDir::Files).isEmpty());

        Database db(home + "WEBDAV_NEW.FDB", DatabaseConfig::login(ProgramFolder(home)));
        db.open();
        // 200 groups, each with count 1, mean no order was lost or stored twice.
        QSqlQuery rows = db.exec("SELECT EXLABID, COUNT(*) FROM PATFILE GROUP BY EXLABID");
        int orders = 0;
        while (rows.next()) {
            QCOMPARE(rows.value(1).toInt(), 1);
            ++orders;
        }
        QCOMPARE(orders, kOrders);
        // 100 delimited orders with GLU and BUN plus 100 HL7 orders with GLU give 100*2 + 100*1 =
        // 300 procedure rows.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM PATFILEDAILY").toInt(), kOrders / 2 * 3);
        // Only the HL7 orders write a MESSAGES row, since the delimited ones have no xtraf part.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM MESSAGES").toInt(), kOrders / 2);
    }
};

QTEST_GUILESS_MAIN(TestImportCommand)
#include "TestImportCommand.moc"

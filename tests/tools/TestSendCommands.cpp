/*
 * Runs the fieldpostctl command-line tool as a child process against one temporary workstation
 * folder and the labsim server to check the send-list and new-list commands. initTestCase builds
 * the database, a one-procedure catalogue and the link settings. QTest runs the private slots in
 * declaration order and they all share that folder, so a patient added by one test is what a later
 * one sends or clears. useServer rewrites the server list before each send, choosing the labsim
 * fault that the send will meet.
 */
#include "tests/link/LinkFixture.h"
#include "tests/print/CupsCapture.h"
#include "tests/support/FieldpostctlRun.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// send-list and new-list run the window's sequence against labsim.
class TestSendCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir dir{TempWorkstation::temporaryRoot()};

    QString home() const { return dir.path(); }
    void put(const QString& key, const QString& value)
    {
        // A failed comparison returns from this helper only; the calling slot keeps running,
        // though QTest has already marked it failed.
        QCOMPARE(runFieldpostctl(home(), {"put", key, value}).exitCode, 0);
    }
    void addPatient()
    {
        // GLU is the one procedure code that initTestCase puts in the catalogue, so adding it
        // succeeds.
        const CommandRun added = runFieldpostctl(home(), {"add-patient", "--last", "DOE", "--first", "JANE",
                                                          "--bdate", "01/02/1990", "--proc", "GLU"});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
    }
    void useServer(const QString& fault)
    {
        // The file is rewritten whole on each call, so only the fault passed last is in effect for
        // the next send.
        const auto [back, path] = Labsim::server(fault);
        TestData::writeFile(
            dir.filePath("servers_dns_emp.ini"),
            QStringLiteral("[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n").arg(back, path).toLatin1());
    }

private slots:
    void initTestCase()
    {
        REQUIRE_LABSIM();
        REQUIRE_TEST_CUPS();
        QCOMPARE(runFieldpostctl(home(), {"init-db"}).exitCode, 0);
        // One department, 10, and one procedure, GLU, in it; addPatient relies on that code
        // existing.
        TestData::writeFile(
            dir.filePath("catalogue.sql"),
            "EXECUTE PROCEDURE DEPT_UPDATE(10, 'CHEMISTRY', 'CH');\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('GLU', 'GLUCOSE', 10);\n");
        QCOMPARE(runFieldpostctl(home(), {"script", dir.filePath("catalogue.sql")}).exitCode, 0);
        put("WEB.DNS", Labsim::listUrl());
        put("WEB.CAFILE", Labsim::caFile());
        put("USER.ACCOUNT", "1000");
        put("USER.NAME", "DEMO CLINIC");
        // remote numbers, and so order identifiers, that no other test of the run gives
        put("WORKSTATION.NUMBER", QString::number(QCoreApplication::applicationPid()));
    }

    void sendListNeedsYes()
    {
        addPatient();
        // Without --yes the command declines: exit code 1, a message on stderr, and no ORDER.XML
        // written to the folder.
        const CommandRun declined = runFieldpostctl(home(), {"send-list"});
        QCOMPARE(declined.exitCode, 1);
        QVERIFY2(declined.err.contains("nothing was sent"), qPrintable(declined.err));
        QVERIFY(!QFile::exists(dir.filePath("ORDER.XML")));
        // Even confirmed, a bag count of 0 is refused and again writes no order file.
        const CommandRun noBags = runFieldpostctl(home(), {"send-list", "--yes", "--bags", "0"});
        QCOMPARE(noBags.exitCode, 1);
        QVERIFY(!QFile::exists(dir.filePath("ORDER.XML")));
    }

    void failedSendExitsWithTheNotice()
    {
        useServer("status500");
        const CommandRun failed = runFieldpostctl(home(), {"send-list", "--yes"});
        QCOMPARE(failed.exitCode, 1);
        // With the server answering status 500, the notice text goes to stderr with the tool's
        // prefix and stdout stays empty.
        QVERIFY2(failed.err.contains("fieldpostctl: Connection Fail: Try later"), qPrintable(failed.err));
        QVERIFY(failed.out.isEmpty());
    }

    // The same list again, now confirmed: it was posted before, so it is asked for first.
    void sendListPrintsTheConfirmation()
    {
        useServer({});
        const CommandRun sent = runFieldpostctl(home(), {"send-list", "--yes", "--bags", "2"});
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.err));
        // One patient sent, none kept, and two bag labels, matching the --bags 2 given above; the
        // whole output must match, with nothing extra.
        const QRegularExpression result(
            "^OrderId=(\\w+)\nConfirmation=(\\d+)\nPatientsSent=1\nPatientsKept=0\n"
            "BagLabels=2\n$");
        const QRegularExpressionMatch match = result.match(sent.out);
        QVERIFY2(match.hasMatch(), qPrintable(sent.out));
        QVERIFY(match.captured(2).toInt() > 100);
        // The order identifier printed is also the one stored under the ORDERID setting.
        QCOMPARE(runFieldpostctl(home(), {"get", "ORDERID"}).out, match.captured(1) + "\n");
        QCOMPARE(runFieldpostctl(home(), {"new-list"}).exitCode, 1);
    }

    void newListClears()
    {
        addPatient();
        const CommandRun declined = runFieldpostctl(home(), {"new-list"});
        QCOMPARE(declined.exitCode, 1);
        QVERIFY(declined.err.contains("NO DATA TO BE CLEARED"));
        const CommandRun cleared = runFieldpostctl(home(), {"new-list", "--yes"});
        QVERIFY2(cleared.exitCode == 0, qPrintable(cleared.err));
        // A second confirmed clear has nothing left to clear and exits 1.
        QCOMPARE(runFieldpostctl(home(), {"new-list", "--yes"}).exitCode, 1);
    }
};

// QCoreApplication only: the tests start processes and need no widgets.
QTEST_GUILESS_MAIN(TestSendCommands)
#include "TestSendCommands.moc"

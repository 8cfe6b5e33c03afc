/*
 * Exercises RejectedRecords against labsim on a freshly seeded account. The fixture inserts four
 * PATFILE rows for a random account. Each test downloads them into the object's MemoryTable and
 * RCV.DAT, sets corrections by row, then uploads or fails on purpose. download() must come first,
 * since row indexes, rowOf and the file all refer to what it fetched. The checks read back the
 * object's table, the counts of UploadResult and the columns at the laboratory through atLab.
 */
#include "base/Errors.h"
#include "link/RemoteLink.h"
#include "sync/RejectedRecords.h"
#include "tests/support/TestData.h"
#include "tests/sync/SyncFixture.h"

#include <QRandomGenerator>
#include <QTest>

// Download, correction and upload of rejected records against labsim. Each test works on an
// account of its own, with three rejected records and one accepted.
class TestRejectedRecords : public QObject
{
    Q_OBJECT

    struct Fixture : SyncFixture
    {
        Fixture()
        {
            // bounded(700000) yields 0 to 699999, so accounts run from 200000 to 899999, and
            // separate tests or runs seldom land on the same account.
            account = 200000 + QRandomGenerator::global()->bounded(700000);
            // Ten label ids per account keep the rows of different accounts apart: account 200000
            // gives ids 1002000000 to 1002000003, and account 200001 starts at 1002000010.
            firstLabId = 1000000000LL + account * 10LL;
            QString script;
            // Rows 0 to 2 get a receive date and come back as rejected; row 3 gets NULL and stays
            // out of the download. Row i is named PATIENT i, with MEDONEID M1-i.
            for (int i = 0; i < 4; ++i)
                script += QStringLiteral(
                              "INSERT INTO PATFILE (LABID, NAME, SEX, ACCOUNT, PHYSICIAN, WDATE, RECVDATE, "
                              "MEDONEID) "
                              "VALUES (%1, 'PATIENT %2', 'F', %3, 'DR. CARTER', CURRENT_DATE, %4, 'M1-%2');")
                              .arg(firstLabId + i)
                              .arg(i)
                              .arg(account)
                              .arg(i < 3 ? QStringLiteral("CURRENT_DATE") : QStringLiteral("NULL"));
            // All four inserts go in one script; if labsim refuses it, qFatal stops the whole run,
            // because no test could work on this account.
            dm().link().RemoteScript(script);
            if (!dm().link().RemoteOk())
                qFatal("labsim refused the rejected records of the test");
            // The account must be stored before readAccountSettings, so that dm() works on the
            // seeded account and download only sees its rows.
            settings().PutSetting(QStringLiteral("USER.ACCOUNT"), QString::number(account));
            dm().readAccountSettings();
        }
        QString workingFile() { return ws.filePath(QStringLiteral("RCV.DAT")); }
        // A column of a record at the laboratory.
        QString atLab(qlonglong labId, const QString& column)
        {
            // The column name is put into the SQL as given, and the text of that column is read
            // from the link's result table. A NULL column reads as empty, which the RECVDATE check
            // after upload relies on.
            dm().link().RemoteQuery(
                QStringLiteral("SELECT %1 FROM PATFILE WHERE LABID=%2").arg(column).arg(labId));
            return dm().link().vt().text(column);
        }
        int account = 0;
        qlonglong firstLabId = 0;
    };

private slots:
    void init() { REQUIRE_LABSIM(); }

    void downloadCorrectUpload()
    {
        Fixture f;
        RejectedRecords records(f.dm().link(), f.ws.prompter, f.workingFile());
        // Before download the table has no columns at all, not just no rows.
        QVERIFY(records.table().columns().isEmpty());
        QVERIFY(records.download());
        const MemoryTable& table = records.table();
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.columns().first().name, QStringLiteral("LABID"));
        MemoryTable kept;
        // Reading RCV.DAT back into a separate table shows that the download kept the same three
        // rows on disk.
        kept.loadFromFile(f.workingFile());
        QCOMPARE(kept.rowCount(), 3);

        const qlonglong quoted = f.firstLabId;
        const qlonglong memberMissing = f.firstLabId + 1;
        // The apostrophe checks quoting in the script; the blank member id of the next row checks
        // that such a row is left out.
        records.setCorrection(records.rowOf(quoted), "MCR", "AB'12");
        records.setCorrection(records.rowOf(memberMissing), "MCR", "  ");
        // Only the quoted row appears: its apostrophe is doubled as AB''12, RECVDATE is cleared,
        // DRAWNDATE is set to today, and the statement is limited to this account.
        QCOMPARE(records.correctionScript(QString::number(f.account)),
                 QStringLiteral("update PATFILE SET RECVDATE=NULL,DRAWNDATE=CURRENT_DATE,INSID='MCR',"
                                "MEMBERID='AB''12' WHERE LABID=%1 AND ACCOUNT=%2;")
                     .arg(quoted)
                     .arg(f.account));

        const RejectedRecords::UploadResult result = records.upload();
        // One row is sent; the two rows still rejected are the one with a blank member id and the
        // uncorrected third.
        QCOMPARE(result.sent, 1);
        QCOMPARE(result.stillRejected, 2);
        QCOMPARE(result.notTaken, 0);
        QVERIFY2(f.ws.prompter.notices.isEmpty(), qPrintable(f.ws.prompter.notices.join(u'\n')));
        // the table now holds what is still rejected
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(records.rowOf(quoted), -1);
        QCOMPARE(f.atLab(quoted, "MEMBERID"), QStringLiteral("AB'12"));
        QCOMPARE(f.atLab(quoted, "INSID"), QStringLiteral("MCR"));
        QCOMPARE(f.atLab(quoted, "RECVDATE"), QString());
        QVERIFY(!f.atLab(quoted, "DRAWNDATE").isEmpty());
        // The row with a blank member id was never sent, so its receive date is still set at the
        // laboratory.
        QVERIFY(!f.atLab(memberMissing, "RECVDATE").isEmpty());
    }

    // The laboratory takes the script but keeps a record rejected: the count says so.
    void stillRejectedIsCounted()
    {
        Fixture f;
        RejectedRecords records(f.dm().link(), f.ws.prompter, f.workingFile());
        QVERIFY(records.download());
        // Rows are addressed by index here, and row 2 stays uncorrected.
        records.setCorrection(0, "MCR", "REFUSED");
        records.setCorrection(1, "BCBS", "X12");
        const RejectedRecords::UploadResult result = records.upload();
        // Both corrections are sent and one of them stays rejected: stillRejected 2 is that row
        // plus row 2, and notTaken 1 counts the sent row that did not leave.
        QCOMPARE(result.sent, 2);
        QCOMPARE(result.stillRejected, 2);
        QCOMPARE(result.notTaken, 1);
    }

    void nothingToSend()
    {
        Fixture f;
        // 999999999 lies above the fixture's highest account, so labsim holds no rejected rows for
        // it; readAccountSettings runs again so that the change takes effect.
        f.settings().PutSetting(QStringLiteral("USER.ACCOUNT"), QStringLiteral("999999999"));
        f.dm().readAccountSettings();
        RejectedRecords records(f.dm().link(), f.ws.prompter, f.workingFile());
        QVERIFY(records.download());
        QCOMPARE(records.table().rowCount(), 0);
        QCOMPARE(records.correctionScript("999999999"), QString());
        QCOMPARE(records.upload().sent, 0);
    }

    // Failures keep what the person has: the table with its corrections and RCV.DAT.
    void failuresKeepTableAndFile_data()
    {
        // fault is handed to useFault, upload picks which call is made to fail, and notice is the
        // single headline expected, written as headline and text joined by a bar.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("notice");
        QTest::newRow("download fails") << "status500" << false << "Connection Fail|Try later";
        QTest::newRow("answer without the columns")
            << "echo/sql/PATFILE" << false
            << "Rejected records not read|The laboratory's answer has no column LABID; the records shown "
               "before are kept.";
        QTest::newRow("upload fails") << "status500/sql/DRAWNDATE" << true << "Connection Fail|Try later";
    }
    void failuresKeepTableAndFile()
    {
        QFETCH(QString, fault);
        QFETCH(bool, upload);
        QFETCH(QString, notice);
        Fixture f;
        RejectedRecords records(f.dm().link(), f.ws.prompter, f.workingFile());
        // The first download and the correction happen before the fault is set, so that there is
        // something to keep.
        QVERIFY(records.download());
        records.setCorrection(0, "MCR", "X12");
        // A byte copy of RCV.DAT taken before the failure, compared with the file after it.
        const QByteArray file = TestData::readFile(f.workingFile());
        f.useFault(fault);
        if (upload)
            QCOMPARE(records.upload().sent, 0);
        else
            QVERIFY(!records.download());
        // Exactly one notice is expected, whichever step fails.
        QCOMPARE(f.ws.prompter.noticeHeadlines(), QStringList{notice});
        QCOMPARE(records.table().rowCount(), 3);
        QCOMPARE(records.table().valueAt(0, records.table().columnIndex("MEMBERID")).toString(),
                 QStringLiteral("X12"));
        QCOMPARE(TestData::readFile(f.workingFile()), file);
        // Clearing the fault lets atLab reach labsim; the receive date still being set shows that
        // the failed step changed nothing there.
        f.useFault("");
        QVERIFY(!f.atLab(f.firstLabId, "RECVDATE").isEmpty());
    }

    void valueLongerThanTheLaboratoryHolds()
    {
        Fixture f;
        RejectedRecords records(f.dm().link(), f.ws.prompter, f.workingFile());
        QVERIFY(records.download());
        records.setCorrection(0, "MCR", "X12");
        try {
            // 26 nines exceed what the laboratory holds for a member number, so setCorrection
            // throws FieldpostError; QFAIL is reached only if it does not.
            records.setCorrection(0, "AETNA", QString(26, u'9'));
            QFAIL("a 26-character member number was taken");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains("member number"), qPrintable(error.message()));
        }
        const MemoryTable& table = records.table();
        // Both columns still hold the earlier correction: the refused call changed neither the
        // insurer nor the member id.
        QCOMPARE(table.valueAt(0, table.columnIndex("INSID")).toString(), QStringLiteral("MCR"));
        QCOMPARE(table.valueAt(0, table.columnIndex("MEMBERID")).toString(), QStringLiteral("X12"));
    }
};

QTEST_GUILESS_MAIN(TestRejectedRecords)
#include "TestRejectedRecords.moc"

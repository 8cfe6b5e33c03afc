/*
 * Runs ImportFixture's import over an inbox to check the run's own rules, apart from any record
 * format. It covers folders the run must refuse, archive naming for a repeated file name, files
 * still being written, a database failure inside one patient, a file found again after its commit,
 * entries that are not order files, and print failures after the commit. Each test reads the
 * ImportRunResult counters and the log, then compares the inbox, the archive and the tables.
 */
#include "tests/import/orders/ImportFixture.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

// The run over the import folder: what it refuses, and that it neither loses nor doubles an order.
class TestImportRun : public QObject
{
    Q_OBJECT

private slots:
    void refusesFoldersThatAreNotAnInbox_data()
    {
        QTest::addColumn<QString>("which");
        // Six kinds of IMPORT.DIR, mapped to paths below.
        for (const char* which : {"empty", "missing", "a file", "archive", "program folder", "above it"})
            QTest::newRow(which) << QString::fromLatin1(which);
    }

    void refusesFoldersThatAreNotAnInbox()
    {
        QFETCH(QString, which);
        ImportFixture f;
        f.drop("order.txt", delimitedOrder());
        // stray.txt sits in the workstation folder, where a run over the program folder could find
        // it.
        TestData::writeFile(f.ws.filePath("stray.txt"), delimitedOrder());
        // In turn: an empty setting, a folder that does not exist, a file inside the inbox, the
        // archive, the workstation folder and its parent.
        const QMap<QString, QString> folders = {{"empty", ""},
                                                {"missing", f.ws.path() + "nope/"},
                                                {"a file", f.inbox() + "order.txt"},
                                                {"archive", f.archive()},
                                                {"program folder", f.ws.path()},
                                                {"above it", QDir::cleanPath(f.ws.path() + "..")}};
        f.dm().settings().PutSetting("IMPORT.DIR", folders[which]);
        // The workstation folder's file list before the run must equal the list after it, so no
        // file is moved in or out.
        const QStringList before = QDir(f.ws.path()).entryList(QDir::Files);
        const ImportRunResult result = f.run();
        QVERIFY(!result.refusal.isEmpty());
        QVERIFY(!result.completed());
        QVERIFY2(f.log().startsWith("ERROR "), qPrintable(f.log()));
        QCOMPARE(QDir(f.ws.path()).entryList(QDir::Files), before);
        // The order in the real inbox is left untouched.
        QCOMPARE(f.inboxFiles(), QStringList{"order.txt"});
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILE").toInt(), 0);
    }

    void archiveKeepsTheOlderCopyOfAName()
    {
        ImportFixture f;
        f.drop("order.txt", delimitedOrder());
        QCOMPARE(f.run().imported, 1);
        f.drop("order.txt", delimitedOrder({{12, "EX2"}}));
        // The second file of the same name takes the plain name in the archive, and the earlier
        // copy is kept under that name plus a time suffix.
        QCOMPARE(f.run().imported, 1);
        QCOMPARE(TestData::readFile(f.archive() + "order.txt"), delimitedOrder({{12, "EX2"}}));
        QCOMPARE(TestData::readFile(f.archive() + "order.txt.20261212-103000"), delimitedOrder());
    }

    void leavesAFileStillBeingWritten()
    {
        ImportFixture f;
        f.drop("fresh.txt", delimitedOrder(), 0);
        const ImportRunResult result = f.run();
        QCOMPARE(result.deferred, 1);
        // A deferred file does not stop the run from counting as completed.
        QVERIFY(result.completed());
        QVERIFY(f.log().contains("Still being written, left for the next run: " + f.inbox() + "fresh.txt"));
        QCOMPARE(f.inboxFiles(), QStringList{"fresh.txt"});
        QVERIFY(!QFile::exists(f.archive() + "fresh.txt"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILE").toInt(), 0);
    }

    void aFailureInsideOnePatientRollsItBack()
    {
        ImportFixture f;
        Database& db = f.dm().database();
        db.exec("CREATE EXCEPTION E_FORCED 'forced failure'");
        // The trigger fails only on BUN, so a.txt (GLU, BUN) fails part way, while b.txt, whose
        // field 25 is emptied, carries GLU only.
        db.exec("CREATE TRIGGER T_FORCED FOR PATFILEDAILY BEFORE INSERT AS BEGIN "
                "IF (NEW.GENERICCODE = 'BUN') THEN EXCEPTION E_FORCED; END");
        f.drop("a.txt", delimitedOrder({{1, "ANNA"}}));
        f.drop("b.txt", delimitedOrder({{1, "BEN"}, {25, ""}}));
        const ImportRunResult result = f.run();
        // A failed file counts apart from imported and rejected, and makes the run incomplete.
        QCOMPARE(result.failed, 1);
        QCOMPARE(result.imported, 1);
        QVERIFY(!result.completed());
        QVERIFY2(f.log().contains("ERROR " + f.inbox() + "a.txt: ") && f.log().contains("forced failure"),
                 qPrintable(f.log()));
        QVERIFY(!f.log().contains("Patient imported : ANNA"));
        // ANNA's patient row and her GLU row are rolled back together; the one remaining procedure
        // row is BEN's.
        QCOMPARE(f.scalar("SELECT LIST(PNAME) FROM PATFILE").toString(), QString("BEN"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILEDAILY").toInt(), 1);
        // The failed file stays in the inbox and is not archived, so the next run retries it.
        QCOMPARE(f.inboxFiles(), QStringList{"a.txt"});
        QVERIFY(!QFile::exists(f.archive() + "a.txt"));

        db.exec("DROP TRIGGER T_FORCED");
        QCOMPARE(f.run().imported, 1);
        // After the retry, BEN's one row and ANNA's two rows make 3.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILEDAILY").toInt(), 3);
        QVERIFY(f.inboxFiles().isEmpty());
    }

    void aFileLeftBehindAfterItsCommitIsNotImportedTwice()
    {
        ImportFixture f;
        f.drop("a.txt", delimitedOrder());
        QCOMPARE(f.run().imported, 1);
        // as if the run had died between the commit and the removal of the file
        f.drop("a.txt", delimitedOrder());
        const ImportRunResult again = f.run();
        // A duplicate counts apart from imported and is archived instead of stored.
        QCOMPARE(again.duplicates, 1);
        QCOMPARE(again.imported, 0);
        QVERIFY(f.log().contains("Already imported, archived: " + f.inbox() + "a.txt"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILE").toInt(), 1);
        QVERIFY(f.inboxFiles().isEmpty());

        // once the list is sent, the same order sent again is a new order
        f.dm().records().ClearList();
        f.drop("a.txt", delimitedOrder());
        QCOMPARE(f.run().imported, 1);
    }

    void leavesWhatIsNoOrderFile()
    {
        ImportFixture f;
        // The size limit is 100 bytes, and big.txt exceeds it by its 200 added spaces.
        f.dm().settings().PutSetting(OrderImportRun::kMaxFileSizeSetting, "100");
        f.drop("big.txt", delimitedOrder() + QByteArray(200, ' '));
        TestData::writeFile(f.ws.filePath("outside.txt"), delimitedOrder());
        // A symlink in the inbox to a file outside it.
        QVERIFY(QFile::link(f.ws.filePath("outside.txt"), f.inbox() + "link.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(f.inbox() + "pipe").constData(), 0600), 0);
        const ImportRunResult result = f.run();
        // Only big.txt counts as failed; the link and the FIFO are skipped without a count.
        QCOMPARE(result.failed, 1);
        QVERIFY2(f.log().contains("ERROR " + f.inbox() + "big.txt is too large for an order") &&
                     f.log().contains("IMPORT.MAXFILESIZE"),
                 qPrintable(f.log()));
        QVERIFY(f.log().contains("Skipped, not a regular file: " + f.inbox() + "link.txt"));
        QVERIFY(f.log().contains("Skipped, not a regular file: " + f.inbox() + "pipe"));
        // QDir::System is needed to list the FIFO; all three entries stay in the inbox.
        QCOMPARE(
            QDir(f.inbox()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({"big.txt", "link.txt", "pipe"}));
        // The link's target outside the inbox is still there.
        QVERIFY(QFile::exists(f.ws.filePath("outside.txt")));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILE").toInt(), 0);
    }

    void aPrintFailureAfterTheCommitIsLoggedAndTheRunGoesOn()
    {
        ImportFixture f;
        // A queue that does not exist makes label printing fail after each patient is committed.
        f.dm().settings().PutSetting("BARCODE.PRINTER", "NO-SUCH-QUEUE");
        f.drop("a.txt", delimitedOrder({{1, "ANNA"}}));
        f.drop("b.txt", delimitedOrder({{1, "BEN"}}));
        const ImportRunResult result = f.run(true);
        // Both patients stay imported, each logs its own print error, and both files leave the
        // inbox.
        QCOMPARE(result.imported, 2);
        QVERIFY2(f.log().contains("ERROR labels not printed for ANNA DOE") &&
                     f.log().contains("ERROR labels not printed for BEN DOE"),
                 qPrintable(f.log()));
        QVERIFY(f.inboxFiles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImportRun)
#include "TestImportRun.moc"

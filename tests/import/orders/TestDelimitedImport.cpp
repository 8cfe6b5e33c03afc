/*
 * Runs single delimited order files through ImportFixture and checks what lands in PATFILE,
 * PATFILEDAILY and MESSAGES, what the log says, and that every file is archived out of the inbox.
 * The table-driven records test pairs a record line with whether it is stored, a fragment the log
 * must hold and an SQL query on the stored patient. Other slots check the parsing of the xtraf
 * part directly, an empty file, and how the folder listing is logged.
 */
#include "base/CommaText.h"
#include "import/orders/DelimitedOrderImport.h"
#include "tests/import/orders/ImportFixture.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>

#include <QSqlQuery>
#include <QTest>

// Delimited order records: the fields by position, the rules of VALIDATION2 and what is stored.
class TestDelimitedImport : public QObject
{
    Q_OBJECT

private slots:
    void storesTheRecordAsAPatient()
    {
        ImportFixture f;
        // Only the first line becomes a patient: the second is neither stored nor rejected, yet
        // the archive keeps it byte for byte.
        f.drop("order1.txt", delimitedOrder() + "SECOND,LINE,IS,IGNORED\r\n");
        const ImportRunResult result = f.run();
        QCOMPARE(result.imported, 1);
        QVERIFY2(
            f.log().contains("Reading File :" + f.inbox() + "order1.txt\r\nPatient imported : JOHN DOE\r\n"),
            qPrintable(f.log()));
        QSqlQuery row = f.dm().database().exec("SELECT PNAME, PLAST, BDATE, AGE, AGEU, SEX, PHYSICIAN, "
                                               "MEDINSURANCE, LOCATION, ROOM, EXLABID, SS, "
                                               "NOTES, PARAMS, WDATE, PAT_IDX, RLABID FROM PATFILE");
        QVERIFY(row.next());
        // The first 13 columns in query order; MEDINSURANCE is stored as "T" from field 8 "Y", and
        // AGE 46 comes from field 4, not from the birth date.
        const QVariantList expected = {
            "JOHN", "DOE", QDate(1980, 1, 15), 46, "Y", "M", "SMITH", "T", "WARD", "12",
            "EX1",  "555", "FASTING"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.value(i).toString(), expected[i].toString());
        // Fields 14 and 15 (70, 180) become P1 and P2, the empty fields 16 to 18 give empty P3 to
        // P5, and the four N flags in fields 19 to 22 become NO in P6 to P9.
        QCOMPARE(row.value(13).toString(),
                 QString("P1=70\r\nP2=180\r\nP3=\r\nP4=\r\nP5=\r\nP6=NO\r\nP7=NO\r\nP8=NO\r\n"
                         "P9=NO\r\n"));
        QCOMPARE(row.value(14).toDate(), QDate(2026, 12, 12));
        // Only the presence of RLABID is checked, not its value.
        QVERIFY(!row.value(16).toString().isEmpty());
        // Procedure rows are joined to the patient by PAT_IDX and keep record order, GLU before
        // BUN.
        QCOMPARE(
            f.scalar("SELECT LIST(GENERICCODE, ',') FROM PATFILEDAILY WHERE PAT_IDX = ?", {row.value(15)})
                .toString(),
            QString("GLU,BUN"));
        // No xtraf part in the record, so no MESSAGES row.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM MESSAGES").toInt(), 0);
        QVERIFY(f.inboxFiles().isEmpty());
        QCOMPARE(TestData::readFile(f.archive() + "order1.txt"),
                 delimitedOrder() + "SECOND,LINE,IS,IGNORED\r\n");
        // The open tbPats dataset also sees the patient stored by the run.
        QCOMPARE(f.dm().records().tbPats.recordCount(), 1);
    }

    void records_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("check"); // SQL giving one text from the stored patient
        QTest::addColumn<QString>("expected");

        // Quotes keep the space inside one field.
        QTest::newRow("quoted first name") << delimitedOrder({{1, "\"MARY ANN\""}}) << true << ""
                                           << "SELECT PNAME FROM PATFILE"
                                           << "MARY ANN";
        // Unquoted, the space splits MARY and ANN into two fields, so DOE lands in the birth-date
        // field and the birth date in the age field, and both fail.
        QTest::newRow("unquoted first name shifts the fields")
            << delimitedOrder({{1, "MARY ANN"}}) << false << "BDate incorrect DOE\r\nAGE incorrect 01/15/1980"
            << ""
            << "";
        // Removing ",BUN" leaves 24 fields, still accepted with one code; removing both codes
        // below leaves 23, which is a format error.
        QTest::newRow("exactly 24 fields") << delimitedOrder().replace(",BUN", "") << true << ""
                                           << "SELECT LIST(GENERICCODE) FROM PATFILEDAILY"
                                           << "GLU";
        QTest::newRow("23 fields") << delimitedOrder().replace(",GLU,BUN", "") << false
                                   << "Invalid File Format"
                                   << ""
                                   << "";
        // Text after xtraf| is stored unchanged in MESSAGES.MESS.
        QTest::newRow("extra fields")
            << delimitedOrder().replace("\r\n", ",xtraf|ABC=\"1\":\r\n") << true << ""
            << "SELECT MESS FROM MESSAGES"
            << "ABC=\"1\":";
        // With both codes unknown no procedure remains, so the record is rejected; with one
        // unknown, only that code is logged and dropped.
        QTest::newRow("unknown codes") << delimitedOrder({{24, "NOPE"}, {25, "NADA"}}) << false
                                       << "Procedure NOT FOUND:NOPE\r\nProcedure NOT FOUND:NADA\r\nERROR NO "
                                          "Procedures attached to record. Patient Will not ne imported."
                                       << ""
                                       << "";
        QTest::newRow("one unknown code is dropped")
            << delimitedOrder({{25, "NOPE"}}) << true << "Procedure NOT FOUND:NOPE"
            << "SELECT LIST(GENERICCODE) FROM PATFILEDAILY"
            << "GLU";
        // A bad birth date alone is logged and stored as null while the valid age keeps the
        // record; with the age bad as well, the record is rejected.
        QTest::newRow("bad birth date, valid age")
            << delimitedOrder({{3, "13/45/1980"}}) << true << "BDate incorrect 13/45/1980"
            << "SELECT COALESCE(BDATE, 'null') FROM PATFILE"
            << "null";
        QTest::newRow("bad birth date and age")
            << delimitedOrder({{3, "x"}, {4, "abc"}}) << false
            << "BDate incorrect x\r\nAGE incorrect abc\r\nERROR Patient data "
               "error. Patient will not be imported"
            << ""
            << "";
        // The log joins the message and the value with no space between them.
        QTest::newRow("no sex") << delimitedOrder({{6, "Q"}}) << false << "EMPTY Sex FieldQ"
                                << ""
                                << "";
        // the default full-name rule gives ", " for two empty names, so only a stricter rule rejects them
        QTest::newRow("no name") << delimitedOrder({{1, ""}, {2, ""}}) << true
                                 << "EMPTY Patient Name\r\nEMPTY Patient Last Name\r\nPatient imported"
                                 << "SELECT PNAME || PLAST FROM PATFILE"
                                 << "";
        // MFU satisfies the sex rule but not the two-character SEX column, so the record is
        // rejected before anything is written.
        QTest::newRow("sex passes its rule but not its column")
            << delimitedOrder({{6, "MFU"}}) << false
            << "ERROR Field SEX does not fit (at most 2 characters): MFU"
            << ""
            << "";
        QTest::newRow("code longer than a code can be")
            << delimitedOrder({{25, "ABCDEFGHIJKL"}}) << false
            << "ERROR Procedure code longer than 10 characters: ABCDEFGHIJKL"
            << ""
            << "";
        // a stored control character would hold back the order document of the whole list
        QTest::newRow("control character in a quoted name")
            << delimitedOrder({{2, "\"DO\x1b"
                                   "E\""}})
            << false << "ERROR Field PLAST holds a control character (0x1B) at position 3"
            << ""
            << "";
        // Positions count from 1 in the stored text: after quote removal DOE puts ESC at 3, and
        // ABC="1 puts BEL at 7. The literal above is split so the hex escape \x1b does not swallow
        // the E.
        QTest::newRow("control character in the extra fields")
            << delimitedOrder().replace("\r\n", ",xtraf|ABC=\"1\x07\":\r\n") << false
            << "ERROR Field MESS holds a control character (0x07) at position 7"
            << ""
            << "";
        // Ñ is written as a single Latin-1 byte and read back as Ñ.
        QTest::newRow("Windows-1252 name")
            << delimitedOrder({{2, QStringLiteral(u"MU\u00d1OZ")}}) << true << ""
            << "SELECT PLAST FROM PATFILE"
            << "MU\u00d1OZ";
    }

    void records()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, stored);
        QFETCH(QString, logged);
        ImportFixture f;
        f.drop("order.txt", line);
        const ImportRunResult result = f.run();
        // An empty logged string is contained in any log, so rows without a message pass this
        // check.
        QVERIFY2(f.log().contains(logged), qPrintable(f.log()));
        // Exactly one of imported and rejected is 1, since each row drops a single file.
        QCOMPARE(result.imported, stored ? 1 : 0);
        QCOMPARE(result.rejected, stored ? 0 : 1);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILE").toInt(), stored ? 1 : 0);
        QCOMPARE(f.log().contains("Patient imported : "), stored);
        // accepted or not, the order is archived and leaves the import folder
        QVERIFY(f.inboxFiles().isEmpty());
        QCOMPARE(TestData::readFile(f.archive() + "order.txt"), line);
        if (!stored) {
            // A rejected record leaves no procedure rows behind.
            QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILEDAILY").toInt(), 0);
            return;
        }
        // check and expected are fetched only for stored rows; rejected rows leave them empty.
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QCOMPARE(f.scalar(check).toString(), expected);
    }

    void extraPartKeepsItsText()
    {
        // The xtraf part is cut off before the fields are split, so the comma inside the quoted
        // value stays and the space before XTRAF only ends field C; this form uses capitals, while
        // the table uses lowercase.
        const auto record = DelimitedOrderImport::parseLine("A,B,C XTRAF|ab=\"1, 2\":");
        QCOMPARE(record.fields, QStringList({"A", "B", "C"}));
        QCOMPARE(record.extra, QString("ab=\"1, 2\":"));
    }

    void emptyFileLogsOnlyItsReading()
    {
        ImportFixture f;
        // An empty file counts as rejected, logs a line holding a single space after its reading
        // line, and is still archived.
        f.drop("empty.txt", "");
        QCOMPARE(f.run().rejected, 1);
        QVERIFY(f.log().contains("Reading File :" + f.inbox() + "empty.txt\r\n \r\n"));
        QVERIFY(QFile::exists(f.archive() + "empty.txt"));
    }

    void folderEntriesAreListedAndSkipped()
    {
        ImportFixture f;
        // A subfolder sits beside the order file.
        QDir().mkpath(f.inbox() + "sub");
        f.drop("a.txt", delimitedOrder());
        QCOMPARE(f.run().imported, 1);
        // The first log line lists every entry after the 18-character prefix "Files to Import : ",
        // including ".", ".." and the subfolder, as comma text sorted here.
        const QString listed = f.log().section("\r\n", 0, 0);
        QVERIFY(listed.startsWith("Files to Import : "));
        QStringList names = CommaText::read(listed.mid(18));
        names.sort();
        QCOMPARE(names, QStringList({".", "..", "a.txt", "sub"}));
        // The subfolder is left in place.
        QVERIFY(QDir(f.inbox() + "sub").exists());
    }
};

QTEST_GUILESS_MAIN(TestDelimitedImport)
#include "TestDelimitedImport.moc"

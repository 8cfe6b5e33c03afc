/*
 * Imports single HL7 order messages through ImportFixture and checks the values each field address
 * gives in PATFILE, the procedures stored in PATFILEDAILY and the XF_ entries stored in MESSAGES.
 * storesTheMessage runs one valid message under three line-end styles; the messages table varies
 * the message and expects storage or rejection with a log fragment and a code list. Two further
 * slots check an absent birth date and a collection-time setting read from IMPORT.INI.
 */
#include "tests/import/orders/ImportFixture.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

// HL7 order messages: values by address, the rules of VALIDATION, and what is stored.
class TestHl7Import : public QObject
{
    Q_OBJECT

private slots:
    void storesTheMessage_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        // The same message is run with each line-end style; all three must be read as the same
        // segments.
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }

    void storesTheMessage()
    {
        QFETCH(QByteArray, lineEnd);
        ImportFixture f;
        f.drop("order.hl7", hl7Order(lineEnd));
        QCOMPARE(f.run().imported, 1);
        // The given and middle names from PID-5 come before the last name.
        QVERIFY2(f.log().contains("Patient imported : JOHN PAUL DOE\r\n"), qPrintable(f.log()));
        QSqlQuery row =
            f.dm().database().exec("SELECT PNAME, PLAST, BDATE, AGE, AGEU, SEX, PHYSICIAN, MEDINSURANCE, "
                                   "LOCATION, ROOM, EXLABID, SS, "
                                   "NOTES, INSID, PAYERID, MEMBERID, XLIST, PARAMS, LABID FROM PATFILE");
        QVERIFY(row.next());
        // PNAME joins PID-5.2 and PID-5.3 with a space, and PHYSICIAN joins the OBR-16 components
        // as "SMITH ANN". LOCATION keeps PV1-3 whole with its ^, while ROOM takes its second
        // component. EXLABID comes from PID-3, and INSID, PAYERID and MEMBERID come from IN1-4,
        // IN1-3 and IN1-36. XLIST pairs each code with its OBR-7 time in month/day/year 12-hour
        // form, ended by CR.
        const QStringList expected = {"JOHN PAUL",
                                      "DOE",
                                      "1980-01-15",
                                      "46",
                                      "Y",
                                      "M",
                                      "SMITH ANN",
                                      "N",
                                      "WARD^12",
                                      "12",
                                      "A123",
                                      "",
                                      "FASTING",
                                      "MCARE",
                                      "P0001",
                                      "M555",
                                      "GLU=01/05/2024 02:30:00 PM\r"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.value(i).toString(), expected[i]);
        // The OBX height 70 becomes P1; nothing supplies P2.
        QVERIFY(row.value(17).toString().startsWith("P1=70\r\nP2=\r\n"));
        // The MESSAGES row is found through the patient's LABID. Each XF_ entry is named by
        // segment and field, quoted and ended by ':', and left empty when the field is absent, as
        // OBR-18, PID-18 and PID-19 are here.
        QCOMPARE(
            f.scalar("SELECT MESS FROM MESSAGES WHERE IDX = ?", {row.value(18)}).toString(),
            QString("XF_OBR_2=\"ORD1\":XF_OBR_18=\"\":XF_PID_3=\"A123\":XF_PID_18=\"\":XF_PID_19=\"\":"));
        QCOMPARE(f.scalar("SELECT LIST(GENERICCODE) FROM PATFILEDAILY").toString(), QString("GLU"));
        // the view of the last message is left in the workstation folder
        QVERIFY(TestData::readFile(f.ws.filePath("hl7.ini")).contains("PID.5.2=JOHN"));
        // The archived copy holds CR LF line ends whatever line end the dropped file used.
        QCOMPARE(TestData::readFile(f.archive() + "order.hl7"), hl7Order("\r\n"));
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("codes");

        const QByteArray order = hl7Order();
        // Ends with CR to match the default line end of hl7Order.
        const QByteArray secondObr = "OBR|2|ORD1||BUN^UREA|||20240105150000\r";
        // Codes are stored in OBR order.
        QTest::newRow("two procedures in OBR order") << order + secondObr << true << ""
                                                     << "GLU,BUN";
        QTest::newRow("code not in the catalogue")
            << order + "OBR|2|ORD1||NOPE^NO TEST|||20240105150000\r" << true << "Procedure NOT FOUND:NOPE"
            << "GLU";
        // An OBR with only four fields still attaches its code, and the one-letter code K is
        // found.
        QTest::newRow("short codes are attached") << order + "OBR|2|ORD1||K^POTASSIUM\r" << true << ""
                                                  << "GLU,K";
        // Replacing the only code leaves no known procedure, so the message is rejected.
        QTest::newRow("no known code")
            << QByteArray(order).replace("GLU^GLUCOSE", "NOPE^NO TEST") << false
            << "Procedure NOT FOUND:NOPE\r\nERROR NO Procedures attached to record. "
               "Patient Will not ne imported."
            << "";
        // A repeated MSH and a second PID in one message both give the same refusal.
        QTest::newRow("two messages in one file")
            << order + order << false << "ERROR The file holds more than one message"
            << "";
        QTest::newRow("two patients in one message") << order + "PID|2||B456||ROE^JANE||19900101|F\r" << false
                                                     << "ERROR The file holds more than one message"
                                                     << "";
        // 28 added OBR segments plus the one in hl7Order make 29 codes, one over the limit.
        QByteArray many = order;
        for (int i = 0; i < 28; ++i)
            many += "OBR|" + QByteArray::number(i + 2) + "|ORD1||CA^CALCIUM\r";
        QTest::newRow("more codes than a patient carries")
            << many << false << "ERROR 29 procedures, a patient carries at most 28"
            << "";
        QTest::newRow("no sex") << QByteArray(order).replace("|19800115|M", "|19800115|X") << false
                                << "EMPTY Sex FieldX"
                                << "";
        // With PID-7 empty the message is still stored.
        QTest::newRow("no birth date") << QByteArray(order).replace("|19800115|", "||") << true << ""
                                       << "GLU";
        QTest::newRow("long code") << order + "OBR|2|ORD1||ABCDEFGHIJKL^LONG\r" << false
                                   << "ERROR Procedure code longer than 10 characters: ABCDEFGHIJKL"
                                   << "";
        QTest::newRow("sex passes its rule, not its column")
            << QByteArray(order).replace("|19800115|M", "|19800115|MFU") << false
            << "ERROR Field SEX does not fit (at most 2 characters): MFU"
            << "";
    }

    void messages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, stored);
        QFETCH(QString, logged);
        QFETCH(QString, codes);
        ImportFixture f;
        f.drop("order.hl7", message);
        const ImportRunResult result = f.run();
        QVERIFY2(f.log().contains(logged), qPrintable(f.log()));
        QCOMPARE(result.imported, stored ? 1 : 0);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PATFILE").toInt(), stored ? 1 : 0);
        // A stored message always writes one MESSAGES row for its XF_ entries, and a rejected one
        // writes none.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM MESSAGES").toInt(), stored ? 1 : 0);
        // LIST gives an empty string when no procedure row exists.
        QCOMPARE(f.scalar("SELECT LIST(GENERICCODE) FROM PATFILEDAILY").toString(), codes);
        // Stored or rejected, every message leaves the inbox.
        QVERIFY(f.inboxFiles().isEmpty());
    }

    void noBirthDateStoresNullAndZeroYears()
    {
        ImportFixture f;
        f.drop("order.hl7", hl7Order().replace("|19800115|", "||"));
        f.run();
        // An empty PID-7 stores a null BDATE and an age of 0 in years, so the expression gives
        // "null 0Y".
        QCOMPARE(f.scalar("SELECT COALESCE(BDATE, 'null') || ' ' || AGE || AGEU FROM PATFILE").toString(),
                 QString("null 0Y"));
    }

    void shorterTimeListGivesEmptyTimes()
    {
        ImportFixture f;
        // The second OBR carries no OBR-7.
        f.drop("order.hl7", hl7Order("\r", {"OBR|2|ORD1||BUN^UREA"}));
        QFile ini(f.ws.filePath("IMPORT.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // IMPORT.INI is written after the drop but before the run, which reads it; with COLLECTDT
        // set to OBR-1.7, codes beyond the time list get an empty time, as "BUN=" shows.
        ini.write("[HL7]\r\nCOLLECTDT=OBR-1.7\r\n");
        ini.close();
        QCOMPARE(f.run().imported, 1);
        QCOMPARE(f.scalar("SELECT XLIST FROM PATFILE").toString(),
                 QString("GLU=01/05/2024 02:30:00 PM\rBUN=\r"));
    }
};

QTEST_GUILESS_MAIN(TestHl7Import)
#include "TestHl7Import.moc"

/*
 * Tests OrderDocument::BuildOrderDocument, which writes ORDER.XML from the day's patients for an
 * account and reports the order identifier through the orderId string it is given. A patient is
 * exported only with a last name, a first name and at least one procedure. A byte-for-byte fixture
 * checks the full document. Other tests cover a list with no exportable patient and a last patient
 * without an RLABID. Further tests cover accounts and procedure counts refused with a
 * FieldpostError, where nothing is written and orderId is unchanged.
 */
#include "base/Errors.h"
#include "orders/OrderDocument.h"
#include "tests/orders/OrderFixtures.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QTest>

using namespace OrderFixtures;

namespace {
// A patient the export must carry: a name and at least one procedure.
void addNamedPatient(Database& db, int labId, const QString& rlabId)
{
    addPatient(db, labId, {{"PLAST", "DOE"}, {"PNAME", "J"}, {"RLABID", rlabId}}, {"CBC"});
}
} // namespace

class TestOrderDocument : public QObject
{
    Q_OBJECT
    TempDatabase fixture;
    Database* db = &fixture.database();
    // Handed to each OrderDocument, which sets it to the last exported patient's RLABID, or to
    // 0000 when no patient qualifies.
    QString orderId;

    // The account defaults to 4711; the refusal tests pass other texts.
    OrderDocument document(const QString& account = "4711")
    {
        return OrderDocument(*db, fixture.folder(), account, orderId);
    }
    QString orderFile() const { return fixture.filePath("ORDER.XML"); }

private slots:
    void init()
    {
        clearList(*db);
        QFile::remove(orderFile());
        // Reset so each test can tell whether the build changed it.
        orderId = "0000";
    }

    void documentMatchesFixture()
    {
        // Patient 1's quotes, ampersands, angle brackets, non-ASCII text and CR LF pairs must come
        // out exactly as orders/order.xml has them.
        addPatient(*db, 1,
                   {{"PLAST", "O'NEIL"},
                    {"PNAME", "ANN & <JO>"},
                    {"BDATE", QDate(1980, 2, 29)},
                    {"AGE", 46},
                    {"AGEU", "Y"},
                    {"SEX", "FX"},
                    {"ACCOUNT", 999},
                    {"WDATE", QDate(2001, 1, 1)},
                    {"PHYSICIAN", "DR \"HOUSE\""},
                    {"EXLABID", "EXT-1"},
                    {"LOCATION", "33101"},
                    {"ROOM", "12B"},
                    {"SS", "3055551234999"},
                    {"NOTES", QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")},
                    {"PARAMS", "P1=A\r\nP2="},
                    {"INSID", "BCBS"},
                    {"MEMBERID", "M1"},
                    {"PAYERID", "00590"},
                    {"XLIST", "CBC=03/04/2023 10:39:59 am\r\n"},
                    {"RLABID", "0A1B2C3D"}},
                   {"CBC", "BMP"});
        addMessage(*db, 1, QString::fromUtf8("ICD=Z00.0 'routine' \xC3\xA9\r\nFAST=Y"));
        // left out: no procedure (its MESSAGES row must not bring it in), no first name, blank names
        addPatient(*db, 2, {{"PLAST", "NOPROC"}, {"PNAME", "X"}, {"RLABID", "R2"}});
        addMessage(*db, 2, "ORPHAN");
        addPatient(*db, 3, {{"PLAST", "NOFIRST"}, {"RLABID", "R3"}}, {"CBC"});
        addPatient(*db, 4, {{"PLAST", ""}, {"PNAME", ""}, {"RLABID", "R4"}}, {"CBC"});
        // exported although its code is not in the catalogue; empty texts are not nulls
        addPatient(*db, 5,
                   {{"PLAST", "DOE"}, {"PNAME", "J"}, {"ROOM", ""}, {"NOTES", ""}, {"RLABID", "0A1B2C3E"}},
                   {"ZZZ9"});

        OrderDocument doc = document();
        QVERIFY(doc.BuildOrderDocument());
        // Patients 1 and 5 are exported, and orderId takes the RLABID of patient 5, the last one.
        QCOMPARE(orderId, QString("0A1B2C3E"));
        QCOMPARE(doc.patientCount(), 2);
        QByteArray expected = TestData::read("orders/order.xml");
        // the export stamps the database's own date on every row
        expected.replace("@TODAY@", QDate::currentDate().toString(Qt::ISODate).toLatin1());
        QCOMPARE(TestData::readFile(orderFile()), expected);
    }

    void noExportablePatientWritesNothing()
    {
        // Patient 1 has no procedure and patient 2 no last name, so none qualifies: the build
        // fails, orderId falls back to 0000 and the earlier ORDER.XML is kept.
        addPatient(*db, 1, {{"PLAST", "NOPROC"}, {"PNAME", "X"}, {"RLABID", "R1"}});
        addPatient(*db, 2, {{"PNAME", "NOLAST"}, {"RLABID", "R2"}}, {"CBC"});
        TestData::writeFile(orderFile(), "previous document");
        orderId = "0A1B2C3D";

        OrderDocument doc = document();
        QVERIFY(!doc.BuildOrderDocument());
        QCOMPARE(orderId, QString("0000"));
        QCOMPARE(doc.patientCount(), 0);
        QCOMPARE(TestData::readFile(orderFile()), QByteArray("previous document"));
    }

    void lastPatientWithoutRemoteNumberWritesTheFileButFails()
    {
        addNamedPatient(*db, 1, "0A1B2C3D");
        // Both patients qualify and the file is written. The last patient's empty RLABID still
        // becomes orderId, and the build returns false.
        addNamedPatient(*db, 2, "");

        OrderDocument doc = document();
        QVERIFY(!doc.BuildOrderDocument());
        QCOMPARE(orderId, QString(""));
        QCOMPARE(doc.patientCount(), 2);
        QVERIFY(TestData::readFile(orderFile()).contains("RLABID='0A1B2C3D'"));
    }

    void accountThatIsNotAWholeNumberIsRefused_data()
    {
        QTest::addColumn<QString>("account");
        // Each of these is refused before the export runs, including a text that holds SQL.
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "47A1";
        QTest::newRow("negative") << "-4711";
        QTest::newRow("decimal") << "47.11";
        QTest::newRow("statement text") << "4711) p, MESSAGES m --";
    }
    void accountThatIsNotAWholeNumberIsRefused()
    {
        QFETCH(QString, account);
        addNamedPatient(*db, 1, "0A1B2C3D");
        orderId = "KEPT";

        OrderDocument doc = document(account);
        try {
            // BuildOrderDocument must throw; reaching QFAIL means it returned.
            doc.BuildOrderDocument();
            QFAIL("the account number was accepted");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains("not a whole number"), qPrintable(error.message()));
        }
        // A refused account leaves orderId and the folder untouched.
        QCOMPARE(orderId, QString("KEPT"));
        QVERIFY(!QFile::exists(orderFile()));
    }

    // Nothing is written and the identifier is left alone when the document would be wrong.
    void refusedDocument_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("codes");
        QTest::addColumn<QString>("message");
        // 110 copies of GLU against room for 100 procedures.
        QTest::newRow("codes beyond the PROCS width")
            << "4711" << 110 << "DOE, J (0A1B2C3D) has 110 procedures, but only 100 fit";
        // 9999999999 passes the whole-number check but fails later, while the export's rows are
        // fetched.
        QTest::newRow("account overflowing the export") << "9999999999" << 1 << "while reading rows";
    }
    void refusedDocument()
    {
        QFETCH(QString, account);
        QFETCH(int, codes);
        QFETCH(QString, message);
        addPatient(*db, 1, {{"PLAST", "DOE"}, {"PNAME", "J"}, {"RLABID", "0A1B2C3D"}},
                   QStringList(codes, "GLU"));
        orderId = "KEPT";
        try {
            document(account).BuildOrderDocument();
            QFAIL("the document was built");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(orderId, QString("KEPT"));
        QVERIFY(!QFile::exists(orderFile()));
    }

    void accountWithBlanksAroundIsUsed()
    {
        addNamedPatient(*db, 1, "0A1B2C3D");
        // Blanks around the account are trimmed before the export uses it.
        QVERIFY(document(" 4711 ").BuildOrderDocument());
        QVERIFY(TestData::readFile(orderFile()).contains("ACCOUNT='4711'"));
    }
};

QTEST_GUILESS_MAIN(TestOrderDocument)
#include "TestOrderDocument.moc"

/*
 * Checks PatientLabelPrinter, which takes the current patient and procedures from PatientRecords,
 * groups the procedures by department and storage code, and prints one label per group through the
 * driver to the queue named by BARCODE.PRINTER, or LABELS when that is empty. The catalogue and
 * the text departments are seeded once; before every case init clears the list, the four BARCODE
 * settings and both capture queues, and janeWith then makes Jane the current patient with the
 * chosen procedures. Expected streams come from the example fixtures or are built line by line
 * with janeLabel.
 */
#include "base/Errors.h"
#include "print/PatientLabelPrinter.h"
#include "print/TZUZuzov.h"
#include "store/Account.h"
#include "tests/orders/OrderFixtures.h"
#include "tests/print/CupsCapture.h"
#include "tests/support/TempPatientList.h"
#include "tests/support/TestData.h"

#include <QTest>

namespace {

const QString kEplQueue = QStringLiteral("LABELS");
const QString kZplQueue = QStringLiteral("LABELS-Z");

// The patient of the example label: DOE, JANE with CBC and SED RATE of department HEM, stored "R".
constexpr int kJane = 1;

// HEM holds three procedures, all stored R; CHEM holds GLU stored R and K stored F, so CHEM splits
// into two labels.
void seedCatalogue(Database& db)
{
    db.executeProcedure("DEPT_UPDATE", {30, "HEMATOLOGY", "HEM"});
    db.executeProcedure("DEPT_UPDATE", {40, "CHEMISTRY", "CHEM"});
    const QList<QVariantList> procedures = {
        {"CBC", "CBC", 30, "R"},     {"ESR", "SED RATE", 30, "R"}, {"RETIC", "RETICULOCYTES", 30, "R"},
        {"GLU", "GLUCOSE", 40, "R"}, {"K", "POTASSIUM", 40, "F"},
    };
    for (const QVariantList& p : procedures)
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?,?,?,?)", p);
}

// Department identifiers are texts; "RE" and any identifier ending in it make one label a procedure.
void addTextDepartments(Database& db)
{
    // DEPTID2 is text here, unlike the numbers of seedCatalogue; labels show PVT_CODE, so REF and
    // PREN appear.
    db.exec("INSERT INTO DEPTS (DEPTID2, DEPTNAME, PVT_CODE) VALUES ('RE', 'REFERENCE', 'REF')");
    db.exec("INSERT INTO DEPTS (DEPTID2, DEPTNAME, PVT_CODE) VALUES ('PRE', 'PRENATAL', 'PREN')");
    const QList<QVariantList> procedures = {
        {"VITD", "VITAMIN D", "RE"}, {"B12", "VITAMIN B12", "RE"}, {"HCG", "HCG", "PRE"}};
    for (const QVariantList& p : procedures)
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?,?,?,'R')", p);
}

// Wraps the lines in the EPL2 header of width 450 and density 12, then adds the barcode at 50,40
// and P1.
QByteArray streamOf(const QStringList& lines, const QString& barcode)
{
    QByteArray stream = "\nN\nq450\nD12\n";
    for (const QString& line : lines)
        stream += line.toLatin1() + '\n';
    return stream + "B50,40,0,3,2,4,80,N,\"" + barcode.toLatin1() + "\"\nP1\n";
}

// The EPL2 lines of a label of Jane for department dept, storage code storage, with the given
// procedure lines.
QByteArray janeLabel(const QString& dept, const QString& storage, const QStringList& procedures)
{
    QStringList lines = {"A20,18,0,3,1,1,N,\"[" + storage + "] NORTH CLINIC\"",
                         "A20,123,0,2,1,1,N,\"DOE, JANE\"", "A20,143,0,2,1,1,N,\"ExLID:A77/Rec:7875550100\"",
                         "A20,162,0,2,1,1,N,\"1234-0h7m2c9q-" + dept + " Sex:F Age:34Y\""};
    // Procedure lines start at row 180 and step 12 dots, numbered from 1: the third sits at 204.
    for (int i = 0; i < procedures.size(); ++i)
        lines
            << QStringLiteral("A20,%1,0,1,1,1,N,\"(%2)%3\"").arg(180 + 12 * i).arg(i + 1).arg(procedures[i]);
    // The barcode is the RLABID followed by the department code, as in 0H7M2C9QHEM.
    return streamOf(lines, "0H7M2C9Q" + dept);
}

} // namespace

class TestPatientLabelPrinter : public QObject
{
    Q_OBJECT
    TempPatientList list;
    TZUZuzov driver{list.base.folder()};
    Database& db = list.base.database();
    Settings& settings = list.base.settings();
    const Account account{QStringLiteral("1234"), QStringLiteral("NORTH CLINIC"), {}};

    // A new printer per call, all sharing the same driver, database and settings.
    PatientLabelPrinter labels() { return PatientLabelPrinter(driver, db, settings, list.records, account); }

    // Jane with these procedure codes becomes the current patient.
    void janeWith(const QStringList& codes)
    {
        OrderFixtures::addPatient(db, kJane,
                                  {{"PLAST", "DOE"},
                                   {"PNAME", "JANE"},
                                   {"EXLABID", "A77"},
                                   {"SS", "7875550100"},
                                   {"SEX", "F"},
                                   {"AGE", 34},
                                   {"AGEU", "Y"},
                                   {"RLABID", "0H7M2C9Q"}},
                                  codes);
        // Refresh and Locate make Jane the current patient row; RefreshPatientProcedures then
        // loads the procedures the printer reads.
        PatientRecords& records = list.records;
        records.tbPats.Refresh();
        QVERIFY(records.tbPats.Locate("LABID", kJane));
        records.RefreshPatientProcedures();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_CUPS();
        seedCatalogue(db);
        addTextDepartments(db);
        // Opened once for the run; janeWith refreshes it for each case.
        list.records.open();
    }

    void init()
    {
        OrderFixtures::clearList(db);
        // Empty values leave the defaults the fixtures show: queue LABELS, text at x 20, barcode
        // at x 50, width 450 dots.
        for (const char* key : {"BARCODE.PRINTER", "BARCODE.TEXTMARGIN", "BARCODE.BCMARGIN", "BARCODE.SIZE"})
            settings.PutSetting(key, "");
        CupsCapture::clear(kEplQueue);
        CupsCapture::clear(kZplQueue);
    }

    void exampleLabel_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("EPL2 by default") << ""
                                         << "labels/example.epl";
        QTest::newRow("ZPL queue") << kZplQueue << "labels/example.zpl";
    }
    void exampleLabel()
    {
        QFETCH(QString, printer);
        QFETCH(QString, fixture);
        settings.PutSetting("BARCODE.PRINTER", printer);
        janeWith({"CBC", "ESR"});
        labels().PrintPatientLabels();
        QCOMPARE(CupsCapture::take(printer.isEmpty() ? kEplQueue : printer, 1), {TestData::read(fixture)});
    }

    void groupsByDepartmentAndStorage()
    {
        janeWith({"CBC", "ESR", "RETIC", "GLU", "K"});
        labels().PrintPatientLabels();
        // Labels come out in department code order, then storage code: CHEM F, CHEM R, HEM R;
        // within a label the procedures keep the order they were added.
        const QList<QByteArray> expected = {
            janeLabel("CHEM", "F", {"POTASSIUM"}),
            janeLabel("CHEM", "R", {"GLUCOSE"}),
            janeLabel("HEM", "R", {"CBC", "SED RATE", "RETICULOCYTES"}),
        };
        QCOMPARE(CupsCapture::take(kEplQueue, 3), expected);
    }

    // An identifier ending in "RE" gives each procedure of its group a label of its own.
    void oneLabelPerProcedureForRe()
    {
        // REF gives VITAMIN D and VITAMIN B12 a label each, while HEM and PREN, with one procedure
        // apiece, give one label each.
        janeWith({"VITD", "CBC", "B12", "HCG"});
        labels().PrintPatientLabels();
        const QList<QByteArray> expected = {
            janeLabel("HEM", "R", {"CBC"}),
            janeLabel("PREN", "R", {"HCG"}),
            janeLabel("REF", "R", {"VITAMIN D"}),
            janeLabel("REF", "R", {"VITAMIN B12"}),
        };
        QCOMPARE(CupsCapture::take(kEplQueue, 4), expected);
    }

    void patientWithoutProceduresPrintsNothing()
    {
        janeWith({});
        labels().PrintPatientLabels();
        labels().PrintProcedureLabels();
        // Neither print call sends a job.
        QVERIFY(CupsCapture::take(kEplQueue, 0).isEmpty());
    }

    // "Print One" prints the whole group of the current procedure's department, one label per
    // storage code.
    void printOnePrintsTheDepartment_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<QByteArray>>("expected");
        // The current procedure picks the group: ESR prints HEM's CBC and SED RATE, K prints both
        // CHEM labels, and B12 prints only its own REF label, not VITD's.
        QTest::newRow("one storage code")
            << "ESR" << QList<QByteArray>{janeLabel("HEM", "R", {"CBC", "SED RATE"})};
        QTest::newRow("two storage codes")
            << "K"
            << QList<QByteArray>{janeLabel("CHEM", "F", {"POTASSIUM"}), janeLabel("CHEM", "R", {"GLUCOSE"})};
        QTest::newRow("only that procedure in a one-per-procedure department")
            << "B12" << QList<QByteArray>{janeLabel("REF", "R", {"VITAMIN B12"})};
    }
    void printOnePrintsTheDepartment()
    {
        QFETCH(QString, code);
        QFETCH(QList<QByteArray>, expected);
        janeWith({"CBC", "ESR", "GLU", "K", "VITD", "B12"});
        // Moving the procedure cursor makes code the current procedure PrintProcedureLabels starts
        // from.
        QVERIFY(list.records.tbPatProcs.Locate("GENERICCODE", code));
        labels().PrintProcedureLabels();
        QCOMPARE(CupsCapture::take(kEplQueue, expected.size()), expected);
    }

    void settingsAreReadForEveryLabel()
    {
        janeWith({"CBC"});
        // Blanks around a margin are accepted; 1.15 inches gives 229 dots, as q229 and ^PW229
        // show.
        settings.PutSetting("BARCODE.TEXTMARGIN", " 30 ");
        settings.PutSetting("BARCODE.BCMARGIN", "60");
        settings.PutSetting("BARCODE.SIZE", "1.15");
        labels().PrintPatientLabels();
        // The next call reads the new queue, so the group label goes out as ZPL while the earlier
        // label stayed EPL2.
        settings.PutSetting("BARCODE.PRINTER", kZplQueue);
        // The fourth argument appears lowercased in the ID line and as given at the start of the
        // barcode, followed by the department; the list splits on commas and blanks, dropping
        // quotes and empty items.
        labels().PrintGroupLabel("XY", "Q", "\"ONE\",TWO THREE,", "ABC");

        const QByteArray epl = CupsCapture::take(kEplQueue, 1).value(0);
        QVERIFY(epl.startsWith("\nN\nq229\nD12\nA30,18,0,3,1,1,N,\"[R] NORTH CLINIC\"\n"));
        QVERIFY(epl.endsWith("A30,180,0,1,1,1,N,\"(1)CBC\"\nB60,40,0,3,2,4,80,N,\"0H7M2C9QHEM\"\nP1\n"));
        const QByteArray zpl = CupsCapture::take(kZplQueue, 1).value(0);
        QVERIFY(zpl.startsWith("^XA^PW229~SD12^PR3^LH1,1^FO30,18^ADN,25,12^FD[Q] NORTH CLINIC^FS"));
        QVERIFY(zpl.contains("^FO30,162^ADN,17,8^FD1234-abc-XY Sex:F Age:34Y^FS"));
        QVERIFY(zpl.endsWith("^FO30,180^ADN,15,7^FD(1)ONE^FS^FO30,192^ADN,15,7^FD(2)TWO^FS"
                             "^FO30,204^ADN,15,7^FD(3)THREE^FS^FO60,40^B3N,N,80,N,N^FDABCXY^FS^XZ"));
    }

    void badSettingStopsBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each bad value must be named in the error together with its key.
        QTest::newRow("text margin") << "BARCODE.TEXTMARGIN"
                                     << "2O"
                                     << "BARCODE.TEXTMARGIN is \"2O\"";
        QTest::newRow("barcode margin") << "BARCODE.BCMARGIN"
                                        << "50.5"
                                        << "BARCODE.BCMARGIN is \"50.5\"";
        QTest::newRow("size") << "BARCODE.SIZE"
                              << "2 1/4"
                              << "BARCODE.SIZE is \"2 1/4\"";
        QTest::newRow("missing queue") << "BARCODE.PRINTER"
                                       << "NO-SUCH-QUEUE"
                                       << "\"NO-SUCH-QUEUE\" is not available";
    }
    void badSettingStopsBeforeAnythingIsSent()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Two departments make two labels; an empty queue afterwards shows the settings are
        // checked before the first one is sent.
        janeWith({"CBC", "GLU"});
        settings.PutSetting(key, value);
        try {
            labels().PrintPatientLabels();
            QFAIL("printed with a bad setting");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QVERIFY(CupsCapture::take(kEplQueue, 0).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPatientLabelPrinter)
#include "TestPatientLabelPrinter.moc"

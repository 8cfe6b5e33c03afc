/*
 * Exercises PatientRecords over a fresh TempPatientList per test, covering the patient dataset
 * tbPats, its procedure detail tbPatProcs and the catalogue tbProcs. init fixes the clock and
 * seeds two departments and three procedures, so ages, remote numbers and collection times come
 * out the same on every run. Tests call Append, setField and setBirthDate, then SavePatient or
 * AddProcedure, and check both the dataset and the rows the database holds. A refusal shows up
 * either as a FieldpostError or as a notice gathered by the test prompter, and the tests check
 * that nothing was written.
 */
#include "base/Errors.h"
#include "tests/support/TempPatientList.h"

#include <QSqlQuery>
#include <QTest>

namespace {
// Adds two departments, 10 (CHEMISTRY, code CH) and 20 (HEMATOLOGY, code HE), and three
// procedures. GLU and LIPIDPANEL go to department 10 and CBC to 20, which sets the department-name
// order the tests expect.
void seedCatalogue(Database& db)
{
    db.executeProcedure("DEPT_UPDATE", {10, "CHEMISTRY", "CH"});
    db.executeProcedure("DEPT_UPDATE", {20, "HEMATOLOGY", "HE"});
    // Each list follows the INSERT columns below: code, description, department, counter and
    // PARAM1.
    const QList<QVariantList> procedures = {{"GLU", "GLUCOSE", 10, 5, "R"},
                                            {"CBC", "COMPLETE BLOOD COUNT", 20, 9, "A"},
                                            {"LIPIDPANEL", "LIPID PANEL", 10, 1, "F"}};
    for (const QVariantList& p : procedures)
        db.exec(
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, COUNTER, PARAM1) VALUES (?,?,?,?,?)",
            p);
}

// Row count of one table; only the literal table names used in these tests reach the concatenated
// query.
int count(Database& db, const QString& table)
{
    return db.scalar("select count(*) from " + table).toInt();
}

// A saved patient with complete demographics.
void addPatient(PatientRecords& records, const QString& last, const QString& first)
{
    // The birth date 03/04/1980 is what makes the demographics complete; against the fixed clock
    // it gives age 43, so AddProcedure accepts procedures for this patient.
    records.tbPats.Append();
    records.tbPats.setField("PLAST", last);
    records.tbPats.setField("PNAME", first);
    records.setBirthDate("03/04/1980");
    records.SavePatient();
}
} // namespace

// ws is rebuilt in init before every test, so no test sees another's patients, procedures or
// settings.
class TestPatientRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempPatientList> ws;
    // Points into ws and is valid only until init replaces ws for the next test.
    PatientRecords* records = nullptr;

private slots:
    void init()
    {
        ws = std::make_unique<TempPatientList>();
        // Fixed at 03/04/2023 10:39:59; the ages, the day part of RLABID and the default
        // collection time in collectionItems all depend on it.
        ws->base.clock.set(QDateTime(QDate(2023, 3, 4), QTime(10, 39, 59)));
        // Seeded before records->open(), so the procedures are present whenever a test first uses
        // the datasets.
        seedCatalogue(ws->base.database());
        records = &ws->records;
        records->open();
    }

    void newPatientGetsItsNumbers()
    {
        records->tbPats.Append();
        // Append alone assigns the numbers before anything is saved: LABID is positive, PAT_IDX
        // copies it, and an eight-character RLABID is recorded in the LAST.LABID setting.
        const int labId = records->tbPats.field("LABID").toInt();
        QVERIFY(labId > 0);
        QCOMPARE(records->tbPats.field("PAT_IDX").toInt(), labId);
        const QString rlabid = records->tbPats.text("RLABID");
        QCOMPARE(rlabid.size(), 8);
        QCOMPARE(ws->base.settings().GetSetting("LAST.LABID"), rlabid);
        QVERIFY(records->tbPats.field("PNAME").isNull());
        // Cancel does not hand the number back; the next Append gets a larger LABID.
        records->tbPats.Cancel();
        records->tbPats.Append();
        QVERIFY(records->tbPats.field("LABID").toInt() > labId);
    }

    void saveTrimsNamesFillsPayerAndParams()
    {
        records->tbPats.Append();
        // Blanks around names are trimmed on save, and patname is built as "last, first" from the
        // trimmed values.
        records->tbPats.setField("PLAST", "  GARCÍA ");
        records->tbPats.setField("PNAME", " ANA");
        records->tbPats.setField("INSID", "MCARE");
        records->setBirthDate("03/04/1980");
        // Grid indexes are zero-based: index 0 becomes P1 and index 5 becomes P6 in the stored
        // PARAMS text, and all nine lines are written even when empty.
        records->Params().setValue(0, "65");
        records->Params().setValue(5, "YES");
        records->SavePatient();

        QCOMPARE(records->tbPats.state(), Dataset::State::Browse);
        QCOMPARE(records->tbPats.text("PLAST"), QString("GARCÍA"));
        QCOMPARE(records->tbPats.text("patname"), QString("GARCÍA, ANA"));
        // On save, MCARE is turned into payer 00973, and the age is worked out from the birth date
        // and the clock: 43 years on 03/04/2023.
        QCOMPARE(records->tbPats.text("PAYERID"), QString("00973"));
        QCOMPARE(records->tbPats.field("AGE").toInt(), 43);
        QCOMPARE(records->tbPats.text("AGEU"), QString("Y"));
        QCOMPARE(records->tbPats.field("BDATE").toDate(), QDate(1980, 3, 4));
        QCOMPARE(records->tbPats.text("PARAMS"),
                 QString("P1=65\r\nP2=\r\nP3=\r\nP4=\r\nP5=\r\nP6=YES\r\nP7=\r\nP8=\r\nP9=\r\n"));
        // stored as read back from the table
        QCOMPARE(ws->base.database().scalar("select PLAST from PATFILE").toString(), QString("GARCÍA"));

        // a typed payer is replaced; an empty insurer empties it
        records->tbPats.setField("INSID", "");
        // The payer comes from INSID on save rather than being kept as typed, so with an empty
        // insurer the typed value is replaced by an empty PAYERID.
        records->tbPats.setField("PAYERID", "TYPED");
        records->SavePatient();
        QCOMPARE(records->tbPats.text("PAYERID"), QString());
    }

    void accentedNamesUseTheFullWidth()
    {
        // 25 copies of one accented character; the byte length of 25 checked below shows they are
        // stored one byte each.
        const QString last = QString::fromUtf8("\xC3\x91").repeated(25);
        addPatient(*records, last, QString::fromUtf8("\xC3\x89").repeated(15));
        QCOMPARE(ws->base.database().scalar("select PLAST from PATFILE").toString(), last);
        QCOMPARE(ws->base.database().scalar("select octet_length(PLAST) from PATFILE").toInt(), 25);
    }

    void everyChangeReloadsTheParameterGrid()
    {
        addPatient(*records, "SMITH", "JOHN");
        // This grid edit is not saved, and changing any field reloads the grid from the record, so
        // the value at index 1 is gone once ROOM is set.
        records->Params().setValue(1, "180");
        records->tbPats.setField("ROOM", "12");
        QCOMPARE(records->Params().value(1), QString());
    }

    void proceduresNeedCompleteDemographics()
    {
        // The patient is saved with names but no birth date, so AddProcedure shows the notice and
        // writes nothing to PATFILEDAILY.
        records->tbPats.Append();
        records->tbPats.setField("PLAST", "DOE");
        records->tbPats.setField("PNAME", "JANE");
        records->SavePatient();
        records->AddProcedure("GLU");
        QCOMPARE(ws->prompter.notices,
                 QStringList({"Incomplete Demographics Information|Check Name, Birth Date or Age"}));
        QCOMPARE(count(ws->base.database(), "PATFILEDAILY"), 0);

        // A birth date equal to the clock's date gives age 0, which still counts as incomplete.
        records->setBirthDate(QDate(2023, 3, 4).toString("MM/dd/yyyy"));
        QVERIFY(!records->DemographicsComplete()); // born today: age 0
        records->setBirthDate("01/01/2000");
        records->SavePatient();
        records->AddProcedure("GLU");
        records->AddProcedure("CBC");
        // CHEMISTRY sorts before HEMATOLOGY, so GLU is the first row; Next moves to CBC, and
        // DeleteProcedure with no code removes that current row.
        QCOMPARE(records->tbPatProcs.recordCount(), 2);
        // ordered by department name
        QCOMPARE(records->tbPatProcs.text("GENERICCODE"), QString("GLU"));
        records->tbPatProcs.Next();
        records->DeleteProcedure();
        QCOMPARE(records->tbPatProcs.recordCount(), 1);
        // "ALL" removes every procedure of the patient.
        records->DeleteProcedure("ALL");
        QCOMPARE(records->tbPatProcs.recordCount(), 0);
        // nothing to delete: an empty code removes nothing
        records->DeleteProcedure();
        QCOMPARE(count(ws->base.database(), "PATFILEDAILY"), 0);
    }

    // The order document holds 400 characters of codes, each followed by "|": 100 codes of
    // three letters fill it exactly, and the next one is refused instead of being dropped later.
    void procedureThatCouldNotBeSentIsRefused()
    {
        addPatient(*records, "DOE", "JANE");
        // Each "GLU|" takes 4 characters, so 100 of them take 400 and every one is accepted
        // without a notice.
        for (int i = 0; i < 100; ++i)
            records->AddProcedure("GLU");
        QVERIFY(ws->prompter.notices.isEmpty());
        // The 101st code would go past 400 characters, so it is refused with a notice naming it,
        // and PATFILEDAILY keeps its 100 rows.
        records->AddProcedure("CBC");
        QCOMPARE(ws->prompter.notices.size(), 1);
        QVERIFY2(ws->prompter.notices.front().startsWith("Procedure Not Added|CBC: "),
                 qPrintable(ws->prompter.notices.front()));
        QCOMPARE(count(ws->base.database(), "PATFILEDAILY"), 100);
    }

    void proceduresFollowTheCurrentPatient()
    {
        addPatient(*records, "ONE", "A");
        records->AddProcedure("GLU");
        // Adding a second patient makes it current, and tbPatProcs shows only that patient's
        // procedures; locating the first patient brings its one procedure back.
        addPatient(*records, "TWO", "B");
        QCOMPARE(records->tbPatProcs.recordCount(), 0);
        QVERIFY(records->tbPats.Locate("PLAST", "ONE"));
        QCOMPARE(records->tbPatProcs.recordCount(), 1);
    }

    void collectionItems()
    {
        addPatient(*records, "SMITH", "JOHN");
        records->AddProcedure("LIPIDPANEL");
        records->AddProcedure("CBC");
        // Codes in the time text match case-insensitively (lipidpanel finds LIPIDPANEL), and CBC,
        // which has no entry, gets the clock's time. Items come in department-name order, each
        // quoted and followed by a comma, and the shorter code has leading blanks as shown.
        const QString text = records->CollectionItemsText("lipidpanel=03/01/2023 08:00:00 am\r\n");
        QCOMPARE(text, QString("\"LIPIDPANEL - 03/01/2023 08:00:00 am - LIPID PANEL\","
                               "\"     CBC - 03/04/2023 10:39:59 am - COMPLETE BLOOD COUNT\","));
    }

    void labelGroupsKeepQuotedDescriptionsWhole()
    {
        Database& db = ws->base.database();
        // A procedure whose description holds a double quote, placed in department 10 like GLU.
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?,?,?,?)",
                {"NEEDLE", "SWAB 5\" TIP", "10", "R"});
        addPatient(*records, "SMITH", "JOHN");
        records->AddProcedure("NEEDLE");
        records->AddProcedure("GLU");
        // The CH group holds both procedures and COUNTER is their number. The quote inside the
        // description is doubled, so the quoted item stays whole.
        QSqlQuery groups = db.exec("SELECT * FROM GET_BARCODES(?)", {records->tbPats.field("PAT_IDX")});
        QVERIFY(groups.next());
        QCOMPARE(groups.value("PVT_CODE").toString(), QString("CH"));
        QCOMPARE(groups.value("COUNTER").toInt(), 2);
        QCOMPARE(groups.value("PROCS").toString(), QString("\"SWAB 5\"\" TIP\",\"GLUCOSE\","));
        QCOMPARE(groups.value("DEPTNAME").toString(), QString("10,10,"));
    }

    void clearListEmptiesEverything()
    {
        addPatient(*records, "SMITH", "JOHN");
        records->AddProcedure("GLU");
        // The message is keyed by the patient's LABID, so ClearList has to remove messages as well
        // as patients and procedures.
        ws->base.database().exec("INSERT INTO MESSAGES (IDX, MESS) VALUES (?, ?)",
                                 {records->tbPats.field("LABID"), "x"});
        records->ClearList();
        Database& db = ws->base.database();
        QCOMPARE(count(db, "PATFILE") + count(db, "PATFILEDAILY") + count(db, "MESSAGES"), 0);
        QVERIFY(records->tbPats.isEmpty());
        QCOMPARE(records->tbPatProcs.recordCount(), 0);
    }

    void sortCatalogue()
    {
        // With this catalogue, orders 1, 2 and 0 all put CBC first, so these checks only show that
        // each order is accepted and positioned on its first row; 3 is out of range and throws.
        records->SortCatalogue(1);
        QCOMPARE(records->tbProcs.text("GENERICCODE"), QString("CBC"));
        records->SortCatalogue(2);
        QCOMPARE(records->tbProcs.text("GENERICCODE"), QString("CBC"));
        records->SortCatalogue(0);
        QCOMPARE(records->tbProcs.text("DESCRIPTION"), QString("COMPLETE BLOOD COUNT"));
        QCOMPARE(records->tbProcs.text("PARAM1"), QString("A"));
        QVERIFY_THROWS_EXCEPTION(FieldpostError, records->SortCatalogue(3));
    }

    // Each row gives a column, a value that SavePatient must refuse, and a piece of the expected
    // error message.
    void badInputIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("outside Windows-1252")
            << "PLAST" << QString::fromUtf8("\xE7\x8E\x8B") << "cannot hold";
        // PNAME holds at most 15 characters, so 16 fail.
        QTest::newRow("too long") << "PNAME" << QString(16, u'A') << "at most 15";
        // the order document could not carry them, and would refuse the whole list
        QTest::newRow("escape in a name")
            << "PLAST" << QString("ESC\x1bX") << "PLAST holds a control character (0x1B)";
        QTest::newRow("tab in a one-line field")
            << "PNAME" << QString("A\tB") << "PNAME holds a control character (0x09)";
        QTest::newRow("line break in a one-line field")
            << "PHYSICIAN" << QString("DR\nWHO") << "PHYSICIAN holds a control";
        QTest::newRow("escape in notes")
            << "NOTES" << QString("SEE\x1b") << "NOTES holds a control character (0x1B)";
    }
    void badInputIsRefusedAndNothingIsWritten()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Validation comes before any write: after the error the record is still in Insert state,
        // PATFILE stays empty, and Cancel leaves the dataset empty.
        records->tbPats.Append();
        records->tbPats.setField(column, value);
        try {
            records->SavePatient();
            QFAIL("saved");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(records->tbPats.state(), Dataset::State::Insert);
        QCOMPARE(count(ws->base.database(), "PATFILE"), 0);
        records->tbPats.Cancel();
        QVERIFY(records->tbPats.isEmpty());
    }

    void notesKeepTheirLines()
    {
        // NOTES keeps CR LF, a tab and a bare LF exactly as given, although one-line fields refuse
        // tabs and line breaks and NOTES still refuses an escape.
        const QString notes = QStringLiteral("FASTING\r\nCALL BEFORE\t8 AM\nROOM 2");
        records->tbPats.Append();
        records->tbPats.setField("PLAST", "DOE");
        records->tbPats.setField("NOTES", notes);
        records->SavePatient();
        // Refresh and First reread the row, so the comparison checks the text as stored.
        records->tbPats.Refresh();
        records->tbPats.First();
        QCOMPARE(records->tbPats.text("NOTES"), notes);
    }

    void birthDateThatIsNoDate()
    {
        records->tbPats.Append();
        // 02/29/2023 is no date; setBirthDate throws and BDATE stays null.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, records->setBirthDate("02/29/2023"));
        QVERIFY(records->tbPats.field("BDATE").isNull());
    }

    void dateBeforeTheNumberingLeavesRemoteNumberEmpty()
    {
        // A clock date before 10/24/2016, the first day of the remote numbering, produces no
        // RLABID, but the patient is still saved and procedures are still added with an empty
        // RLABID.
        ws->base.clock.set(QDateTime(QDate(2016, 1, 1), QTime(9, 0)));
        addPatient(*records, "EARLY", "E");
        QCOMPARE(records->tbPats.text("RLABID"), QString());
        records->AddProcedure("GLU");
        QCOMPARE(records->tbPatProcs.text("RLABID"), QString());
        QCOMPARE(records->tbPatProcs.recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPatientRecords)
#include "TestPatientRecords.moc"

/*
 * Tests that ListSnapshot::SaveLastList saves the day's list view to Last.xml and records its time
 * in the LIST.TIME setting. A list with no view rows must keep both the previous file and the
 * previous time. initTestCase adds one department and two catalogue procedures once. init clears
 * the list tables and removes Last.xml before each test, and the fixture clock sets the saved
 * time.
 */
#include "base/MemoryTable.h"
#include "orders/ListSnapshot.h"
#include "tests/orders/OrderFixtures.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QTest>

using namespace OrderFixtures;

class TestListSnapshot : public QObject
{
    Q_OBJECT
    TempDatabase fixture;
    // Points into fixture, which is declared first and so is built before this member is
    // initialised.
    Database* db = &fixture.database();

    // A new ListSnapshot on each call, over the fixture's database, settings, folder and clock.
    ListSnapshot snapshot()
    {
        return ListSnapshot(fixture.database(), fixture.settings(), fixture.folder(), fixture.clock);
    }
    QString listTime() { return fixture.settings().GetSetting("LIST.TIME"); }

private slots:
    void initTestCase()
    {
        db->exec("INSERT INTO DEPTS (DEPTID2, DEPTNAME, PVT_CODE) VALUES (10, 'CHEMISTRY', 'CH')");
        // The ampersand and angle brackets test that the text survives the XML file; PARAM1 R
        // appears as the view's STEMP column.
        db->exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?, ?, 10, ?)",
                 {"BMP", "BASIC METABOLIC & <PANEL>", "R"});
        db->exec(
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('CBC', 'BLOOD COUNT', 10)");
    }

    void init()
    {
        clearList(*db);
        QFile::remove(fixture.filePath("Last.xml"));
    }

    void savesTheDailyViewAndItsTime()
    {
        addPatient(*db, 7, {{"PLAST", "ZED"}, {"PNAME", "A"}, {"RLABID", "R7"}}, {"CBC"});
        addPatient(*db, 3,
                   {{"PLAST", "O'NEIL"},
                    {"PNAME", "ANN"},
                    {"NOTES", QString::fromUtf8("caf\xC3\xA9")},
                    {"RLABID", "R3"}},
                   {"BMP", "CBC", "NOTINCAT"});
        // 14:05:59 is saved as 02:05 pm, so the seconds are dropped and a 12-hour clock is used.
        fixture.clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 59)));

        QVERIFY(snapshot().SaveLastList());
        QCOMPARE(listTime(), QString("Dec/12/2026 02:05 pm"));

        MemoryTable last;
        last.loadFromFile(fixture.filePath("Last.xml"));
        // 24 view columns and three rows: patient 3's BMP and CBC and patient 7's CBC, with
        // NOTINCAT left out.
        QCOMPARE(last.columnCount(), 24);
        QCOMPARE(last.rowCount(), 3);
        QStringList rows;
        for (bool more = last.first(); more; more = last.next())
            rows.append(last.text("LABID") + ' ' + last.text("GENERICCODE") + ' ' + last.text("DESCRIPTION") +
                        ' ' + last.text("STEMP") + ' ' + last.text("NOTES"));
        // LABID order; a code missing from the catalogue has no row in the view
        rows.sort();
        QCOMPARE(rows,
                 QStringList({QString::fromUtf8("3 BMP BASIC METABOLIC & <PANEL> R caf\xC3\xA9"),
                              QString::fromUtf8("3 CBC BLOOD COUNT  caf\xC3\xA9"), "7 CBC BLOOD COUNT  "}));
        // Since the rows above were sorted, this checks that the file itself starts with the lower
        // LABID.
        last.first();
        QCOMPARE(last.text("LABID"), QString("3"));
    }

    void emptyListKeepsThePreviousSnapshot()
    {
        addPatient(*db, 1, {{"PLAST", "DOE"}, {"PNAME", "J"}, {"RLABID", "R1"}}, {"CBC"});
        fixture.clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        QVERIFY(snapshot().SaveLastList());
        const QByteArray saved = TestData::readFile(fixture.filePath("Last.xml"));

        // cleared list, and a patient whose only code is not in the catalogue: no view rows
        clearList(*db);
        addPatient(*db, 2, {{"PLAST", "DOE"}, {"PNAME", "K"}, {"RLABID", "R2"}}, {"NOTINCAT"});
        fixture.clock.set(QDateTime(QDate(2026, 12, 12), QTime(17, 30)));
        // Patient 2's only code is outside the catalogue, so the view is empty and SaveLastList
        // returns false, leaving the 09:00 file and time in place.
        QVERIFY(!snapshot().SaveLastList());
        QCOMPARE(TestData::readFile(fixture.filePath("Last.xml")), saved);
        QCOMPARE(listTime(), QString("Dec/12/2026 09:00 am"));
    }
};

QTEST_GUILESS_MAIN(TestListSnapshot)
#include "TestListSnapshot.moc"

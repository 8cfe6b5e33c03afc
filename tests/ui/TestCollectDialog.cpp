/*
 * Qt Test cases for the collection-time dialog, each driven through a fresh MainWindowFixture that
 * init fills with one patient and three procedures. The helpers read the dialog's list rows, tick
 * a row by procedure code, write the patient's XLIST directly, and set a date and time before
 * pressing btCorrect. Stored times are read back from PATFILE.XLIST as "code=time" lines. The
 * tests check that closing writes nothing when nothing changed, that only ticked rows take the
 * applied time, that a failed save keeps the dialog open, and that the dialog is modal and does
 * not open without a patient.
 */
#include "store/RecordTexts.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/ProcedureCatalogue.h"
#include "ui/Tfcollect.h"

#include <QAccessible>
#include <QDateEdit>
#include <QDir>
#include <QListWidget>
#include <QTimeEdit>
#include <QTimer>

// Each test slot gets its own fixture and patient from init, and cleanup destroys them, so no test
// sees another's database changes.
class TestCollectDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> f;
    // LABID of the patient added in init; every direct SQL update and stored-value read in the
    // helpers is keyed on it.
    int labId = 0;

    Tfcollect* dialog() { return f->window->collectDialog(); }
    // Reads the list again on each call, so a caller sees row texts as they are after apply or
    // close.
    QStringList lines()
    {
        QStringList texts;
        for (int row = 0; row < dialog()->list()->count(); ++row)
            texts.append(dialog()->list()->item(row)->text());
        return texts;
    }
    // Returns -1 when no row starts with the code, which tick checks before indexing.
    int rowOf(const QString& code)
    {
        const QStringList texts = lines();
        for (int row = 0; row < texts.size(); ++row) {
            // arg(code, 8) right-aligns the code in 8 characters, so "GLU" matches a row starting
            // "     GLU - " and "HB-A1C" one starting "  HB-A1C - ", as the expected rows below
            // are laid out.
            if (texts[row].startsWith(QString("%1 - ").arg(code, 8)))
                return row;
        }
        return -1;
    }
    void tick(const QString& code)
    {
        // QVERIFY returns from tick on failure, so item() is never asked for row -1.
        QVERIFY(rowOf(code) >= 0);
        dialog()->list()->item(rowOf(code))->setCheckState(Qt::Checked);
    }
    // The patient with three procedures, with the stored collection times and a payer identifier
    // the next save would replace.
    void patientWithTimes(const QString& xlist)
    {
        // A null QString is bound as SQL NULL rather than an empty string, so the data row with no
        // stored times really has a NULL XLIST.
        f->dm().database().exec("UPDATE PATFILE SET XLIST=?, PAYERID='STALE' WHERE LABID=?",
                                {xlist.isNull() ? QVariant() : QVariant(xlist), labId});
        // The dataset is refreshed because the update went straight to the database; without it
        // the dialog would read the old XLIST.
        f->records().tbPats.Refresh();
    }
    // XLIST is cast to varchar so the stored value comes back as text that can be compared with a
    // QString.
    QString storedTimes() { return f->stored("cast(XLIST as varchar(2000))", labId).toString(); }
    void openDialog()
    {
        // FormShow reports false when there is no current patient, as noDialogWithoutAPatient
        // checks, so the test stops before showing an empty dialog.
        QVERIFY(dialog()->FormShow());
        dialog()->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
    }
    // Sets the dialog's date and time editors, found by object name, then presses btCorrect, which
    // stamps the ticked rows with that moment.
    void applyAt(const QDateTime& moment)
    {
        dialog()->findChild<QDateEdit*>("dt")->setDate(moment.date());
        dialog()->findChild<QTimeEdit*>("tm")->setTime(moment.time());
        QTest::mouseClick(dialog()->findChild<QWidget*>("btCorrect"), Qt::LeftButton);
    }
    void closeDialog() { QTest::mouseClick(dialog()->findChild<QWidget*>("btClose"), Qt::LeftButton); }

private slots:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
        addProcedureCatalogue(f->dm().database(), f->records());
        f->addPatient("SMITH", "JOHN");
        labId = f->currentLabId();
        for (const char* code : {"GLU", "CBC", "HB-A1C"})
            f->records().AddProcedure(code);
    }
    void cleanup() { f.reset(); }

    void openingShowsStoredOrCurrentTimesAndClosingUnchangedWritesNothing()
    {
        patientWithTimes("CBC=2023-03-04 07:00\r");
        openDialog();
        QCOMPARE(lines().size(), 3);
        // Rows without a stored time show the current moment in the dialog's own format, while the
        // CBC row shows its stored text exactly as it was written.
        QCOMPARE(lines()[rowOf("GLU")], QString("     GLU - 03/04/2023 10:39:59 am - GLUCOSE"));
        QCOMPARE(lines()[rowOf("CBC")], QString("     CBC - 2023-03-04 07:00 - COMPLETE BLOOD COUNT"));
        QCOMPARE(lines()[rowOf("HB-A1C")], QString("  HB-A1C - 03/04/2023 10:39:59 am - HEMOGLOBIN A1C"));
        QCOMPARE(dialog()->findChild<QDateEdit*>("dt")->date(), QDate(2023, 3, 4));
        // Both editors must expose accessible names, "Date" for dt and "Time" for tm.
        for (const char* input : {"dt", "tm"}) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(dialog()->findChild<QWidget*>(input));
            QCOMPARE(iface->text(QAccessible::Name),
                     QString(input) == "dt" ? QString("Date") : QString("Time"));
        }
        // The screenshot folder sits next to the directory named by FIELDPOST_TEST_DATA; mkpath
        // must succeed before the grab is saved there.
        const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(dialog()->grab().save(folder + "/collect.png"));

        // applying with nothing ticked changes nothing either
        applyAt(QDateTime(QDate(2023, 3, 5), QTime(8, 15)));
        closeDialog();
        QVERIFY(!dialog()->isVisible());
        // The stored text still ends in a bare "\r", so closing did not rewrite it; the PAYERID
        // check at the next line confirms no save happened.
        QCOMPARE(storedTimes(), QString("CBC=2023-03-04 07:00\r"));
        QCOMPARE(f->stored("PAYERID", labId).toString(), QString("STALE"));
    }

    // Each row gives the stored XLIST, the codes to tick, and the lines expected after saving, in
    // any order.
    void applyingSetsTheTickedAndKeepsTheOthers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("expected");
        const QString applied = "03/05/2023 08:15:00 am";
        // The stored text mixes a dashed time format with the dialog's own, and uses "\r"
        // separators; the untouched CBC line must survive unchanged.
        QTest::newRow("two of three, the third from an import with dashes")
            << "CBC=2023-03-04 07:00\rGLU=03/04/2023 06:00:00 am\r" << QStringList{"GLU", "HB-A1C"}
            << QStringList{"GLU=" + applied, "CBC=2023-03-04 07:00", "HB-A1C=" + applied};
        QTest::newRow("no time is invented for an unticked procedure")
            << QString() << QStringList{"HB-A1C"} << QStringList{"HB-A1C=" + applied};
        QTest::newRow("a code with a dash keeps its time")
            << "HB-A1C=03/01/2023 09:00:00 am\r\n"
            << QStringList{"CBC"} << QStringList{"CBC=" + applied, "HB-A1C=03/01/2023 09:00:00 am"};
    }
    void applyingSetsTheTickedAndKeepsTheOthers()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, expected);
        patientWithTimes(stored);
        openDialog();
        for (const QString& code : ticked)
            tick(code);
        applyAt(QDateTime(QDate(2023, 3, 5), QTime(8, 15)));
        // Applying clears every tick, so a second apply would not restamp the same rows.
        for (int row = 0; row < dialog()->list()->count(); ++row)
            QCOMPARE(dialog()->list()->item(row)->checkState(), Qt::Unchecked);
        closeDialog();
        const QString text = storedTimes();
        // The saved text ends with "\r\n" even when the stored text used "\r", since the first
        // data row's expected lines are compared after splitting on "\r\n".
        QVERIFY2(text.endsWith("\r\n"), qPrintable(text));
        QStringList storedLines = text.split("\r\n", Qt::SkipEmptyParts);
        // Both lists are sorted because only the set of lines is asserted, not their order.
        storedLines.sort();
        expected.sort();
        QCOMPARE(storedLines, expected);
        // Every row's expected lines include HB-A1C, so this holds only if lineValue finds the key
        // "hb-a1c" in the saved text just as it finds "HB-A1C".
        QCOMPARE(RecordTexts::lineValue(text, "hb-a1c"),
                 RecordTexts::lineValue(expected.join("\r\n"), "HB-A1C"));
    }

    void saveErrorKeepsTheDialogOpen()
    {
        openDialog();
        // The exception and the BEFORE UPDATE trigger make every PATFILE update fail, and they are
        // created after the dialog is shown, so only the save on close meets them.
        f->dm().database().exec("CREATE EXCEPTION E_NO_SAVE 'no save in this test'");
        f->dm().database().exec(
            "CREATE TRIGGER PATFILE_NO_SAVE FOR PATFILE BEFORE UPDATE AS BEGIN EXCEPTION E_NO_SAVE; END");
        tick("GLU");
        applyAt(QDateTime(QDate(2023, 3, 5), QTime(8, 15)));
        closeDialog();
        QVERIFY(dialog()->isVisible());
        QCOMPARE(f->ws.prompter.notices.size(), 1);
        QVERIFY(f->ws.prompter.notices[0].startsWith("Collection Times Not Saved|"));
        // After the failed save the dataset is back in Browse, so no half-written edit is left
        // pending on the patient.
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Browse);
        QVERIFY(storedTimes().isEmpty());
        // the applied time is still there for another try
        QVERIFY(lines()[rowOf("GLU")].contains("03/05/2023 08:15:00 am"));
        // Once the trigger is dropped, the same Close saves the time that was kept in the list.
        f->dm().database().exec("DROP TRIGGER PATFILE_NO_SAVE");
        closeDialog();
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(storedTimes(), QString("GLU=03/05/2023 08:15:00 am\r\n"));
    }

    void collectTimeButtonOpensTheDialogModally()
    {
        bool shown = false;
        // f->click blocks inside the modal dialog's event loop, so the checks and key presses run
        // from a zero-delay timer that fires inside that loop; 20:00 is stored as "08:00:00 pm".
        QTimer::singleShot(0, this, [&] {
            shown = dialog()->isVisible() && dialog()->isModal();
            tick("CBC");
            applyAt(QDateTime(QDate(2023, 3, 5), QTime(20, 0)));
            // Escape closes as Close does
            QTest::keyClick(dialog(), Qt::Key_Escape);
        });
        f->click("btCollect");
        QVERIFY(shown);
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(storedTimes(), QString("CBC=03/05/2023 08:00:00 pm\r\n"));
    }

    void noDialogWithoutAPatient()
    {
        // Deleting every patient and reopening the dataset leaves it with no current record, which
        // FormShow must refuse.
        f->dm().database().exec("DELETE FROM PATFILE");
        f->records().tbPats.Close();
        f->records().tbPats.Open();
        QVERIFY(!dialog()->FormShow());
        bool opened = false;
        // If the dialog did open, the timer records it and hides it, so a wrongly shown modal
        // dialog cannot block the test.
        QTimer::singleShot(0, this, [&] {
            opened = dialog()->isVisible();
            dialog()->hide();
        });
        f->click("btCollect");
        // processEvents lets the pending timer run even when the click opened no event loop of its
        // own.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QVERIFY(f->ws.prompter.notices.isEmpty());
    }
};

// Q_OBJECT sits in this .cpp, so the moc output must be included after QTEST_MAIN.
QTEST_MAIN(TestCollectDialog)
#include "TestCollectDialog.moc"

/*
 * Qt Test cases for the patient demographics page, driven through a fresh MainWindowFixture per
 * test. The tests type into named line edits, paste from the clipboard and click buttons by object
 * name, then compare the editors, the Patients dataset state and the values stored in PATFILE.
 * They cover creating a patient by typing, age derived from a birth date, refusal of bad dates,
 * pastes and control characters, last-name key rules, the nine-row parameter grid, when parameters
 * are written, Tab out of the grid, and how the page behaves with an empty list. The helpers
 * typeParameter and cellInEditing work the grid's value column, and an editor left open means the
 * cell refused its text.
 */
#include "tests/ui/MainWindowFixture.h"
#include "ui/DemographicsPage.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

// f is created in init and reset in cleanup, so each test starts with an empty patient list unless
// it adds patients itself.
class TestDemographicsPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> f;

    // Types into the value cell of a parameter row (1 to 9) and presses Enter.
    void typeParameter(int row, const QString& text)
    {
        auto* grid = f->widget<QTableView>("Params");
        // Rows are 1-based here and column 1 holds the value, so parameter 1 is model row 0.
        const QModelIndex cell = grid->model()->index(row - 1, 1);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        // An editor that is still open, as after a refused value, is reused instead of asking the
        // grid to open another.
        if (!grid->indexWidget(cell))
            grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        QVERIFY(editor);
        // Selecting all first makes the typed text replace the cell instead of being appended to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Events are processed so the commit on Enter reaches the records before the caller checks
        // them.
        QCoreApplication::processEvents();
    }
    // True while an editor is still open on the cell, which the parameter tests read as the value
    // having been refused.
    bool cellInEditing(int row)
    {
        auto* grid = f->widget<QTableView>("Params");
        return grid->indexWidget(grid->model()->index(row - 1, 1)) != nullptr;
    }

private slots:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
    }
    void cleanup() { f.reset(); }

    void patientCreatedByTyping()
    {
        f->click("btNewPat");
        QVERIFY(f->line("eLast")->hasFocus());
        // New Patient writes the record at once, with empty names and nine empty parameters
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 1);
        const int labId = f->currentLabId();
        // Nine parameter keys, P1 to P9, each with an empty value and a "\r\n" ending.
        QCOMPARE(f->stored("PARAMS", labId).toString(),
                 QString("P1=\r\nP2=\r\nP3=\r\nP4=\r\nP5=\r\nP6=\r\nP7=\r\nP8=\r\nP9=\r\n"));
        QCOMPARE(f->widget<QLabel>("lbRLABID")->text(), f->records().tbPats.text("RLABID"));

        f->typeInto("eLast", "smith");
        QCOMPARE(f->widget<QLabel>("lbStatus")->text(), QString("Patients: editing"));
        f->typeInto("eName", "john");
        // The birth date is typed as eight digits, month, day, year; once complete, focus moves on
        // to eSex, which QTRY_VERIFY waits for.
        f->typeInto("eBDate", "02142010");
        QTRY_VERIFY(f->line("eSex")->hasFocus());
        // With the current date that the other age cases assume, a February birthday in 2010 has
        // already passed this year, so 2023 - 2010 gives 13 in years.
        QCOMPARE(f->line("eAge")->text(), QString("13"));
        QCOMPARE(f->line("eAU")->text(), QString("Y"));
        QTest::keyClicks(f->line("eSex"), "m");
        auto* insurer = f->widget<QComboBox>("InsCombo");
        insurer->setFocus();
        const int mol = insurer->findText("MOL");
        QVERIFY(mol >= 0);
        insurer->setCurrentIndex(mol);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's choice would.
        emit insurer->activated(mol);
        f->typeInto("DBEdit3", "999");
        f->typeInto("eNote", "Fasting since 8 pm", false);
        f->click("btSavePat");

        // A successful save leaves the dataset in Browse and uppercases both names.
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Browse);
        QCOMPARE(f->stored("PLAST", labId).toString(), QString("SMITH"));
        QCOMPARE(f->stored("PNAME", labId).toString(), QString("JOHN"));
        QCOMPARE(f->stored("BDATE", labId).toDate(), QDate(2010, 2, 14));
        QCOMPARE(f->stored("AGE", labId).toInt(), 13);
        QCOMPARE(f->stored("AGEU", labId).toString(), QString("Y"));
        QCOMPARE(f->stored("SEX", labId).toString(), QString("M"));
        QCOMPARE(f->stored("INSID", labId).toString(), QString("MOL"));
        // the payer follows the insurer, whatever was typed
        QCOMPARE(f->stored("PAYERID", labId).toString(), QString("81794"));
        QCOMPARE(f->line("DBEdit3")->text(), QString("81794"));
        QCOMPARE(f->stored("cast(NOTES as varchar(100))", labId).toString(), QString("Fasting since 8 pm"));
        QCOMPARE(f->widget<QLabel>("lbStatus")->text(), QString("Patients: browsing"));
    }

    // Each row gives the digits typed into eBDate and the age and unit expected; the birthday rows
    // place the current date between them.
    void ageFromBirthDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("unit");
        QTest::newRow("years") << "02142010"
                               << "13"
                               << "Y";
        // From this birth date to the assumed current date is 5 days, so the age is shown in days
        // with unit D rather than as 0 years.
        QTest::newRow("five days") << "02272023"
                                   << "5"
                                   << "D";
        QTest::newRow("birthday today") << "03041980"
                                        << "43"
                                        << "Y";
        // This person turns 43 the day after the assumed current date, so the age is still 42.
        QTest::newRow("day before the birthday") << "03051980"
                                                 << "42"
                                                 << "Y";
    }
    void ageFromBirthDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, age);
        QFETCH(QString, unit);
        f->click("btNewPat");
        f->typeInto("eBDate", typed);
        QTRY_VERIFY(f->line("eSex")->hasFocus());
        QCOMPARE(f->line("eAge")->text(), age);
        QCOMPARE(f->line("eAU")->text(), unit);
        // The dataset's AGE field must match the editor, so the computed age is what a save
        // writes.
        QCOMPARE(f->records().tbPats.field("AGE").toString(), age);
    }

    void badInputIsRefusedAndLosesNothing()
    {
        f->addPatient("DOE", "JANE");
        // The added patient's stored birth date and age, checked below, must survive the refused
        // edits.
        const int labId = f->currentLabId();

        // letters never reach Age
        f->typeInto("eAge", "4a5");
        // Letters typed into Age are dropped, so "4a5" leaves only the digits "45".
        QCOMPARE(f->line("eAge")->text(), QString("45"));

        // an impossible date is refused: notice, focus kept, record still in editing
        f->typeInto("eBDate", "02302023");
        QCOMPARE(f->ws.prompter.notices.size(), 1);
        QVERIFY(f->ws.prompter.notices.last().startsWith("Entry Not Accepted|"));
        QVERIFY(f->ws.prompter.notices.last().contains("02/30/2023"));
        QTRY_VERIFY(f->line("eBDate")->hasFocus());
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Edit);
        // saving with the date still wrong writes nothing
        f->click("btSavePat");
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Edit);
        QCOMPARE(f->stored("BDATE", labId).toDate(), QDate(1980, 3, 4));
        QCOMPARE(f->stored("AGE", labId).toInt(), 43);

        // once corrected, everything typed is kept and written
        f->line("eBDate")->selectAll();
        f->typeInto("eBDate", "02142010");
        f->click("btSavePat");
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Browse);
        QCOMPARE(f->stored("BDATE", labId).toDate(), QDate(2010, 2, 14));
        QCOMPARE(f->stored("AGE", labId).toInt(), 13);
    }

    void pastesAreCutOrRefused()
    {
        f->addPatient("DOE", "JANE");
        const int labId = f->currentLabId();
        QLineEdit* last = f->line("eLast");
        last->setFocus();
        last->selectAll();
        // A 200-character paste into the last name is cut to 24 characters and uppercased.
        QGuiApplication::clipboard()->setText(QString(200, u'w'));
        QTest::keySequence(last, QKeySequence::Paste);
        QCOMPARE(last->text(), QString(24, u'W'));
        // a text with a character the database cannot hold is refused as a whole
        QLineEdit* name = f->line("eName");
        name->setFocus();
        name->selectAll();
        // The pasted text is refused as a whole, so the first name keeps JANE instead of holding
        // part of it.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("\xc5\x81\x75\x6b\x61\x73\x7a"));
        QTest::keySequence(name, QKeySequence::Paste);
        QCOMPARE(name->text(), QString("JANE"));
        auto* notes = f->widget<QPlainTextEdit>("eNote");
        notes->setFocus();
        QTest::keyClicks(notes, "ok ");
        // The clipboard still holds the text that the first name refused, and the notes refuse it
        // as well, keeping "ok ".
        QTest::keySequence(notes, QKeySequence::Paste);
        QCOMPARE(notes->toPlainText(), QString("ok "));
        f->click("btSavePat");
        QCOMPARE(f->stored("PLAST", labId).toString(), QString(24, u'W'));
        QCOMPARE(f->stored("PNAME", labId).toString(), QString("JANE"));
        QCOMPARE(f->stored("cast(NOTES as varchar(100))", labId).toString(), QString("ok "));
    }

    // A control character would hold back the order document of the whole list; notes keep
    // their line breaks.
    void controlCharactersAreRefused()
    {
        f->addPatient("DOE", "JANE");
        const int labId = f->currentLabId();
        QLineEdit* name = f->line("eName");
        name->setFocus();
        name->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("JO\x1bE"));
        QTest::keySequence(name, QKeySequence::Paste);
        QCOMPARE(name->text(), QString("JANE"));
        auto* notes = f->widget<QPlainTextEdit>("eNote");
        notes->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("FASTING\x07"));
        QTest::keySequence(notes, QKeySequence::Paste);
        // The bell-carrying text leaves the notes empty, while the next paste, which holds only a
        // line break, is kept with its break.
        QCOMPARE(notes->toPlainText(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("FASTING\nCALL FIRST"));
        QTest::keySequence(notes, QKeySequence::Paste);
        f->click("btSavePat");
        QCOMPARE(f->stored("PNAME", labId).toString(), QString("JANE"));
        QCOMPARE(f->stored("cast(NOTES as varchar(100))", labId).toString(), QString("FASTING\nCALL FIRST"));
    }

    void lastNameKeyRules()
    {
        f->click("btNewPat");
        // The last name comes back as PE_A, an underscore standing where the typed text had a
        // non-ASCII letter, while the first name keeps its letter, uppercased.
        f->typeInto("eLast", QString::fromUtf8("pe\xc3\xb1"
                                               "a"));
        f->typeInto("eName", QString::fromUtf8("\xc3\xa9lise"));
        QCOMPARE(f->line("eLast")->text(), QString("PE_A"));
        QCOMPARE(f->line("eName")->text(), QString::fromUtf8("\xc3\x89LISE"));
        const int labId = f->currentLabId();
        f->click("btSavePat");
        QCOMPARE(f->stored("PLAST", labId).toString(), QString("PE_A"));
        QCOMPARE(f->stored("PNAME", labId).toString(), QString::fromUtf8("\xc3\x89LISE"));

        // Insert released in the last name starts a record that the next save writes
        QTest::keyRelease(f->line("eLast"), Qt::Key_Insert);
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Insert);
        // The inserted record already has a higher LABID, but PATFILE still holds one row until
        // the save posts it.
        QVERIFY(f->currentLabId() > labId);
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 1);
        f->click("btSavePat");
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 2);
    }

    // Each row gives the 1-based parameter row, the typed text, whether the cell takes it, and the
    // value kept.
    void parameterCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("decimal") << 1 << "12.5" << true << "12.5";
        QTest::newRow("exponent and sign") << 4 << "-1.5e2" << true << "-1.5e2";
        // A number followed by a word is refused: the editor stays open and the hint names the
        // row's parameter.
        QTest::newRow("number and a word") << 1 << "12 inches" << false << "";
        QTest::newRow("empty") << 2 << "" << true << "";
        QTest::newRow("blanks") << 5 << "   " << true << "";
        QTest::newRow("yes") << 6 << "yes" << true << "YES";
        QTest::newRow("blank and y") << 7 << " y" << true << "YES";
        QTest::newRow("Y") << 8 << "Y" << true << "YES";
        QTest::newRow("n") << 9 << "n" << true << "NO";
        // An answer other than yes or no is taken but kept as empty, unlike the refused number
        // row, where the editor stays open.
        QTest::newRow("other answer") << 6 << "x" << true << "";
    }
    void parameterCells()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);
        f->addPatient("DOE", "JANE");
        typeParameter(row, typed);
        // An editor left open is the sign of refusal, so it must be open exactly when the text is
        // not accepted.
        QCOMPARE(cellInEditing(row), !accepted);
        if (accepted) {
            // Params() is indexed from 0, hence row - 1.
            QCOMPARE(f->records().Params().value(row - 1), kept);
            QVERIFY(f->widget<QLabel>("lbHint")->text().isEmpty());
        } else {
            QVERIFY(f->widget<QLabel>("lbHint")->text().startsWith("Height (Inches) takes a number"));
            QVERIFY(f->records().Params().value(row - 1).isEmpty());
        }
    }

    void parametersAreWrittenOnlyWhileEditing()
    {
        f->addPatient("DOE", "JANE");
        f->addPatient("ROE", "RICHARD");
        // The second patient added is the current one, and its empty PARAMS text is the baseline
        // for what must not change.
        const int labId = f->currentLabId();
        const QString empty = f->stored("cast(PARAMS as varchar(200))", labId).toString();

        // typed while only browsing: Save Params writes nothing, a change of patient drops it
        typeParameter(1, "70");
        // While only browsing, Save Params writes nothing, and moving to the first record and back
        // drops the typed value.
        f->click("AdvGlowButton6");
        QCOMPARE(f->stored("cast(PARAMS as varchar(200))", labId).toString(), empty);
        f->click("first");
        f->click("last");
        QVERIFY(f->records().Params().value(0).isEmpty());

        // Edit Params puts the dataset into Edit, after which the same typing is written; "y" is
        // kept as YES.
        f->click("btEditParam");
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Edit);
        typeParameter(1, "70");
        typeParameter(6, "y");
        f->click("AdvGlowButton6");
        QCOMPARE(f->stored("cast(PARAMS as varchar(200))", labId).toString(),
                 QString("P1=70\r\nP2=\r\nP3=\r\nP4=\r\nP5=\r\nP6=YES\r\nP7=\r\nP8=\r\nP9=\r\n"));
    }

    void tabLeavesTheParameterGrid()
    {
        f->addPatient("DOE", "JANE");
        auto* grid = f->widget<QTableView>("Params");
        typeParameter(1, "70");
        grid->setCurrentIndex(grid->model()->index(1, 1));
        grid->edit(grid->model()->index(1, 1));
        QWidget* editor = grid->indexWidget(grid->model()->index(1, 1));
        QVERIFY(editor);
        QTest::keyClicks(editor, "150");
        // Tab from an open editor commits "150" and moves focus out of the grid entirely, not to
        // another cell.
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid &&
                    !grid->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(f->records().Params().value(1), QString("150"));
        // from the grid itself, without a cell being edited, too
        grid->setFocus();
        // Shift+Tab from the grid itself, with no editor open, must also leave the grid.
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(QApplication::focusWidget() != grid && !grid->isAncestorOf(QApplication::focusWidget()));
    }

    void ageIsNeverNegativeAndTheHintClears()
    {
        f->addPatient("DOE", "JANE");
        const int labId = f->currentLabId();
        f->line("eAge")->selectAll();
        // The minus sign is dropped, so Age never holds a negative value.
        f->typeInto("eAge", "-5");
        QCOMPARE(f->line("eAge")->text(), QString("5"));

        // a birth date to come is refused like an impossible one
        f->typeInto("eBDate", "03102023");
        QCOMPARE(f->ws.prompter.notices.size(), 1);
        QVERIFY(f->ws.prompter.notices[0].contains("future"));
        QVERIFY(!f->widget<QLabel>("lbHint")->text().isEmpty());
        QTRY_VERIFY(f->line("eBDate")->hasFocus());
        // corrected, the hint goes
        f->line("eBDate")->selectAll();
        f->typeInto("eBDate", "02142010");
        // The hint clears as soon as a valid birth date is typed, before any save.
        QVERIFY(f->widget<QLabel>("lbHint")->text().isEmpty());
        f->click("btSavePat");
        QCOMPARE(f->stored("AGE", labId).toInt(), 13);
    }

    void buttonsOnAnEmptyListDoNothing()
    {
        // With no patients, the status line tells the user to press New Patient and the last-name
        // editor is read-only.
        QCOMPARE(f->widget<QLabel>("lbStatus")->text(),
                 QString("Patients: the list is empty - press New Patient"));
        QVERIFY(f->line("eLast")->isReadOnly());
        QTest::keyClicks(f->line("eLast"), "x");
        QVERIFY(f->line("eLast")->text().isEmpty());
        // Each button is clicked with no current record; none may start a record, write a row or
        // raise a notice.
        for (const char* name : {"btSavePat", "btEditParam", "AdvGlowButton6", "btDemo", "btProcs", "btDemo"})
            f->click(name);
        // The navigator buttons are disabled, and clicking them must still do nothing.
        for (const char* name : {"first", "prior", "next", "last", "delete"}) {
            QVERIFY2(!f->widget<QToolButton>(name)->isEnabled(), name);
            f->click(name);
        }
        // dbNavClick is called directly, past the disabled buttons, to show the handler itself
        // ignores Delete and Next on an empty list.
        f->window->dbNavClick(RecordNavigator::Button::Delete);
        f->window->dbNavClick(RecordNavigator::Button::Next);
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Browse);
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 0);
        QVERIFY(f->ws.prompter.notices.isEmpty());
    }
};

// Q_OBJECT sits in this .cpp, so the moc output is included after QTEST_MAIN.
QTEST_MAIN(TestDemographicsPage)
#include "TestDemographicsPage.moc"

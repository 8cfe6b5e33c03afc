/*
 * Drives the procedures page of the main window through a fixture. It checks that typing in the
 * search box moves the catalogue cursor, and that Enter, a double click or the checklist panel
 * attach procedures to the current patient. It also checks deleting and printing from both pages.
 * Each test builds a fresh MainWindowFixture in init, adds the procedure catalogue and empties the
 * captured LABELS queue, and cleanup destroys the fixture so no patient or setting reaches the
 * next test. Attached procedures are read back from tbPatProcs, labels from the test CUPS capture,
 * and prompts and notices from the fixture's scripted prompter.
 */
#include "tests/print/CupsCapture.h"
#include "tests/print/LabelsPrinted.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/ProcedureCatalogue.h"
#include "ui/FocusHighlighter.h"
#include "ui/ProcedureChecklistPanel.h"
#include "ui/ProceduresPage.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>

namespace {
// Queue whose captured jobs the print checks read; init clears it so each test sees only the
// labels it caused.
const QString kQueue = QStringLiteral("LABELS");
}

class TestProceduresPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> f;

    // Reads GENERICCODE from every row of tbPatProcs and sorts the result, so an expectation such
    // as {"ALB", "HB-A1C"} holds whatever order the rows were added in; with no rows the list is
    // empty.
    QStringList patientCodes()
    {
        QStringList codes;
        const Dataset& procedures = f->records().tbPatProcs;
        for (int row = 0; row < procedures.recordCount(); ++row)
            codes.append(procedures.valueAt(row, "GENERICCODE").toString());
        codes.sort();
        return codes;
    }
    // Code at the catalogue dataset's current record, which the search box moves as text is typed.
    QString catalogueCode() { return f->records().tbProcs.text("GENERICCODE"); }
    QLineEdit* searchBox() { return f->line("Edit1"); }
    // A failing QCOMPARE returns only from this helper, but the calling test is still recorded as
    // failed.
    void showProcedures()
    {
        f->click("btProcs");
        QCOMPARE(f->window->Notebook()->currentIndex(), 1);
    }
    QListWidget* checklist() { return f->widget<QListWidget>("chkProcs"); }
    QStringList checklistLines()
    {
        QStringList lines;
        for (int row = 0; row < checklist()->count(); ++row)
            lines.append(checklist()->item(row)->text());
        return lines;
    }
    // Matches the code followed by a dash, so the whole code must match: tick("HB-A1C") checks
    // "HB-A1C-HEMOGLOBIN A1C", and a code that only begins the same way is not ticked.
    void tick(const QString& code)
    {
        for (int row = 0; row < checklist()->count(); ++row) {
            if (checklist()->item(row)->text().startsWith(code + "-"))
                checklist()->item(row)->setCheckState(Qt::Checked);
        }
    }
    // Returns an empty string when Qt gives no accessible interface, so a widget without one fails
    // the name comparison instead of crashing.
    QString accessibleName(QWidget* widget)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

private slots:
    void initTestCase() { REQUIRE_TEST_CUPS(); }
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
        // The catalogue goes into this fixture's own database and records, so every test starts
        // from the same entries.
        addProcedureCatalogue(f->dm().database(), f->records());
        CupsCapture::clear(kQueue);
    }
    void cleanup() { f.reset(); }

    void pageLayoutFocusAndScreenshot()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        f->records().AddProcedure("CBC");
        f->records().AddProcedure("HB-A1C");
        showProcedures();
        // Opening the page puts focus in the search box.
        QVERIFY(searchBox()->hasFocus());
        QCOMPARE(f->widget<QLabel>("lbProcsRLABID")->text(), f->records().tbPats.text("RLABID"));
        QCOMPARE(f->widget<QLabel>("lbProcsPatName")->text(), QString("SMITH, JOHN"));
        auto* tabs = f->widget<QTabBar>("tabs");
        // Three sort tabs, with by Description first and current.
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("by Description"));
        QCOMPARE(tabs->currentIndex(), 0);
        auto* catalogue = f->widget<QTableView>("DBAdvGrid2");
        QCOMPARE(catalogue->model()->headerData(0, Qt::Horizontal).toString(), QString("TAVO Code"));
        // Five catalogue entries, and three selected rows from the three AddProcedure calls above.
        QCOMPARE(catalogue->model()->rowCount(), 5);
        QCOMPARE(f->widget<QTableView>("DBAdvGrid3")->model()->rowCount(), 3);

        // the detail follows the catalogue; notes from the laboratory are text, not markup
        QTest::keyClicks(searchBox(), "GLU");
        QCOMPARE(f->widget<QLabel>("lbCode")->text(), QString("GLU"));
        QCOMPARE(f->widget<QLabel>("lbDescription")->text(), QString("GLUCOSE"));
        QCOMPARE(f->widget<QLabel>("lbHandling")->text(), QString("R"));
        QCOMPARE(f->widget<QTextEdit>("reNotes")->toPlainText(), QString("Fasting 8 hours. <b>not bold</b>"));
        QVERIFY(f->widget<QTextEdit>("reNotes")->isReadOnly());
        // Selecting all first makes the next keyClicks replace the text instead of appending to
        // "GLU".
        searchBox()->selectAll();
        QTest::keyClicks(searchBox(), "COMP");
        QCOMPARE(f->widget<QTextEdit>("reNotes")->toPlainText(), QString("Lavender top.\nMix gently."));
        searchBox()->selectAll();
        // Back to GLU so the screenshot shows the glucose detail.
        QTest::keyClicks(searchBox(), "GLU");

        // The screenshots folder sits beside the directory named by FIELDPOST_TEST_DATA; mkpath
        // also succeeds when it already exists.
        const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(f->window->grab().save(folder + "/procedures.png"));
    }

    // Each row gives the tab index, the text typed, the catalogue code expected under the cursor
    // afterwards, and the codes attached by Enter.
    void searchAndEnter_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QStringList>("attached");
        QTest::newRow("description") << 0 << "GL"
                                     << "GLU" << QStringList{"GLU"};
        // In description order GGT comes before GLU, so "G" stops on GGT and Enter attaches it.
        QTest::newRow("first of several") << 0 << "G"
                                          << "GGT" << QStringList{"GGT"};
        QTest::newRow("code with a dash") << 2 << "HB-"
                                          << "HB-A1C" << QStringList{"HB-A1C"};
        // On the code tab "H" reaches HB-A1C, and "HE" matches no code, so the cursor stays there
        // and Enter attaches nothing.
        QTest::newRow("code tab ignores descriptions") << 2 << "HEMO"
                                                       << "HB-A1C" << QStringList{};
        QTest::newRow("frequency tab searches descriptions") << 1 << "ALB"
                                                             << "ALB" << QStringList{"ALB"};
        // the cursor stays on the last match, but Enter attaches only what was typed
        QTest::newRow("no match after a match") << 0 << "GLUX"
                                                << "GLU" << QStringList{};
        // Lower-case typing still finds GLU.
        QTest::newRow("letter case") << 0 << "gl"
                                     << "GLU" << QStringList{"GLU"};
    }
    void searchAndEnter()
    {
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(QString, cursor);
        QFETCH(QStringList, attached);
        f->addPatient("SMITH", "JOHN");
        showProcedures();
        f->widget<QTabBar>("tabs")->setCurrentIndex(tab);
        // Moves the catalogue to its first record so every row's search starts from the same
        // place.
        f->records().tbProcs.First();
        QTest::keyClicks(searchBox(), typed);
        QCOMPARE(catalogueCode(), cursor);
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QCOMPARE(patientCodes(), attached);
        // After Enter the whole search text is selected, so the next typing replaces it.
        QCOMPARE(searchBox()->selectedText(), searchBox()->text());
        // No notice appears, even for rows where nothing is attached.
        QVERIFY(f->ws.prompter.notices.isEmpty());
    }

    void enterWithoutTextOrCatalogueAttachesNothing()
    {
        f->addPatient("SMITH", "JOHN");
        showProcedures();
        // Enter with an empty search box attaches nothing.
        QTest::keyClick(searchBox(), Qt::Key_Return);
        // Empties the catalogue in SQL and refreshes the dataset so the page sees no entries
        // before "G" and Enter are tried.
        f->dm().database().exec("DELETE FROM PROCEDURES");
        f->records().tbProcs.Refresh();
        QTest::keyClicks(searchBox(), "G");
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QCOMPARE(patientCodes(), QStringList{});
    }

    // Each row lists only the leading codes of that order; the check reads just that many rows.
    void sortTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("firstCodes");
        QTest::newRow("by Description") << 0 << QStringList{"ALB", "CBC", "GGT", "GLU", "HB-A1C"};
        QTest::newRow("by Frequency") << 1 << QStringList{"GLU", "HB-A1C", "ALB"};
        QTest::newRow("by Code") << 2 << QStringList{"ALB", "CBC", "GGT", "GLU", "HB-A1C"};
    }
    void sortTabs()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, firstCodes);
        showProcedures();
        // start from another order so every tab is a change
        f->widget<QTabBar>("tabs")->setCurrentIndex(tab == 1 ? 2 : 1);
        f->widget<QTabBar>("tabs")->setCurrentIndex(tab);
        auto* catalogue = f->widget<QTableView>("DBAdvGrid2");
        QStringList codes;
        for (int row = 0; row < firstCodes.size(); ++row)
            codes.append(catalogue->model()->index(row, 0).data().toString());
        QCOMPARE(codes, firstCodes);
    }

    void doubleClickInCatalogueAttaches()
    {
        f->addPatient("SMITH", "JOHN");
        showProcedures();
        auto* catalogue = f->widget<QTableView>("DBAdvGrid2");
        // Row 1 of the default by Description order is CBC (after ALB), which the double click
        // must attach.
        const QRect cell = catalogue->visualRect(catalogue->model()->index(1, 1));
        QTest::mouseClick(catalogue->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(catalogue->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(patientCodes(), QStringList{"CBC"});
    }

    void incompleteDemographicsAttachNothing()
    {
        // A new patient with only the last name typed, so the demographics are incomplete.
        f->click("btNewPat");
        f->typeInto("eLast", "doe");
        showProcedures();
        QTest::keyClicks(searchBox(), "GL");
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QCOMPARE(patientCodes(), QStringList{});
        // Notices are recorded as title and body joined by '|'.
        QCOMPARE(f->ws.prompter.notices,
                 QStringList{"Incomplete Demographics Information|Check Name, Birth Date or Age"});
        // nor does the checklist open
        QTest::mouseDClick(searchBox(), Qt::LeftButton);
        QVERIFY(!f->widget("Panel1")->isVisible());
        // The refused double click adds a second notice of its own.
        QCOMPARE(f->ws.prompter.notices.size(), 2);
    }

    void checklistAddsAndPrintsOnceForANewPatient()
    {
        f->addPatient("SMITH", "JOHN");
        // Select on the Demographics page opens Panel1 directly.
        f->click("btSelect");
        QVERIFY(f->widget("Panel1")->isVisible());
        // The focus highlighter is off while the panel is open and comes back after Add.
        QVERIFY(!f->window->focusHighlighter().isEnabled());
        QCOMPARE(f->widget<QLabel>("lbPanelPatName")->text(), QString("SMITH, JOHN"));
        // most used first, and only what the account orders
        QCOMPARE(checklistLines(), (QStringList{"GLU-GLUCOSE", "HB-A1C-HEMOGLOBIN A1C", "ALB-ALBUMIN"}));
        // Opening the checklist keeps frequency order, stored as "F"; cbByDesc stores "T".
        QCOMPARE(f->dm().settings().GetSetting("PROCEDURES.SORT"), QString("F"));
        tick("HB-A1C");
        tick("ALB");
        f->click("btAddProcs");
        QVERIFY(!f->widget("Panel1")->isVisible());
        QVERIFY(f->window->focusHighlighter().isEnabled());
        // Adding returns the notebook to page 0.
        QCOMPARE(f->window->Notebook()->currentIndex(), 0);
        QCOMPARE(patientCodes(), (QStringList{"ALB", "HB-A1C"}));
        // one label per department and handling code, printed once
        const QList<QByteArray> printed = labelsPrinted(f->dm(), kQueue);
        // Two labels for the two ticked procedures.
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed.join().contains("(1)HEMOGLOBIN A1C"));
        QVERIFY(printed.join().contains("(1)ALBUMIN"));

        // a patient who has procedures gets no labels from the checklist
        f->click("btSelect");
        tick("GLU");
        f->click("btAddProcs");
        QCOMPARE(patientCodes(), (QStringList{"ALB", "GLU", "HB-A1C"}));
        QCOMPARE(labelsPrinted(f->dm(), kQueue).size(), 0);
    }

    // Here the checklist is opened by double-clicking the search box.
    void checklistSortsByDescriptionAndCloses()
    {
        f->addPatient("SMITH", "JOHN");
        showProcedures();
        QTest::mouseDClick(searchBox(), Qt::LeftButton);
        QVERIFY(f->widget("Panel1")->isVisible());
        tick("GLU");
        // Switching to description order rebuilds the list and clears every tick, and stores "T".
        f->click("cbByDesc");
        QCOMPARE(checklistLines(), (QStringList{"ALB-ALBUMIN", "GLU-GLUCOSE", "HB-A1C-HEMOGLOBIN A1C"}));
        QCOMPARE(checklistLines().size(), checklist()->count());
        for (int row = 0; row < checklist()->count(); ++row)
            QCOMPARE(checklist()->item(row)->checkState(), Qt::Unchecked);
        QCOMPARE(f->dm().settings().GetSetting("PROCEDURES.SORT"), QString("T"));
        tick("GLU");
        // Close attaches nothing, even with GLU ticked, and leaves the notebook on page 1.
        f->click("btClosePanel1");
        QVERIFY(!f->widget("Panel1")->isVisible());
        // After Close the highlighter stays disabled, unlike after Add.
        QVERIFY(!f->window->focusHighlighter().isEnabled());
        QCOMPARE(patientCodes(), QStringList{});
        QCOMPARE(f->window->Notebook()->currentIndex(), 1);
    }

    void checklistIsEmptyWithoutCounters()
    {
        // With the counters cleared, the checklist lists nothing, and Add attaches and prints
        // nothing.
        f->dm().database().executeProcedure("PROCEDURES_CLEAR_COUNTER", {});
        f->addPatient("SMITH", "JOHN");
        f->click("btSelect");
        QVERIFY(f->widget("Panel1")->isVisible());
        QCOMPARE(checklist()->count(), 0);
        f->click("btAddProcs");
        QCOMPARE(patientCodes(), QStringList{});
        QCOMPARE(labelsPrinted(f->dm(), kQueue).size(), 0);
    }

    void checklistDatabaseErrorIsShownAndPrintsNothing()
    {
        // Makes the database refuse HB-A1C, the second of the three ticks below.
        refuseAttaching(f->dm().database(), "HB-A1C");
        f->addPatient("SMITH", "JOHN");
        f->click("btSelect");
        tick("GLU");
        tick("HB-A1C");
        tick("ALB");
        f->click("btAddProcs");
        // what was added before the error stays; the rest is not tried
        QCOMPARE(patientCodes(), QStringList{"GLU"});
        // A single notice titled "Procedures Not Added" carries the database's message.
        QCOMPARE(f->ws.prompter.notices.size(), 1);
        QVERIFY(f->ws.prompter.notices[0].startsWith("Procedures Not Added|"));
        QVERIFY(f->ws.prompter.notices[0].contains("procedure refused by the test"));
        // The panel closes even though adding failed.
        QVERIFY(!f->widget("Panel1")->isVisible());
        QCOMPARE(labelsPrinted(f->dm(), kQueue).size(), 0);
    }

    void deleteOneAndAllFromBothPages()
    {
        f->addPatient("SMITH", "JOHN");
        for (const char* code : {"GLU", "CBC", "GGT"})
            f->records().AddProcedure(code);
        // Demographics: the row chosen in the grid goes
        auto* demographicsGrid = f->widget<QTableView>("grProcs");
        // match searches column 0 from row 0, and the first hit gives the row showing CBC.
        const int cbcRow = demographicsGrid->model()
                               ->match(demographicsGrid->model()->index(0, 0), Qt::DisplayRole, "CBC")[0]
                               .row();
        demographicsGrid->selectRow(cbcRow);
        // AdvGlowButton5 is the Demographics page's Delete One, as the accessibility table names
        // it.
        f->click("AdvGlowButton5");
        QCOMPARE(patientCodes(), (QStringList{"GGT", "GLU"}));

        showProcedures();
        auto* selected = f->widget<QTableView>("DBAdvGrid3");
        const int gluRow =
            selected->model()->match(selected->model()->index(0, 0), Qt::DisplayRole, "GLU")[0].row();
        selected->selectRow(gluRow);
        f->click("btDeleteOne");
        QCOMPARE(patientCodes(), QStringList{"GGT"});
        // CBC is added again so Delete All has two rows to remove.
        f->records().AddProcedure("CBC");
        f->click("btDeleteAll");
        QCOMPARE(patientCodes(), QStringList{});
        // without procedures Delete One removes nothing and fails nothing
        f->click("btDeleteOne");
        QVERIFY(f->ws.prompter.notices.isEmpty());
    }

    void printButtonsSendTheLabels()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        f->records().AddProcedure("CBC");
        // AdvGlowButton1 is Print All on the Demographics page; the two procedures give two jobs.
        f->click("AdvGlowButton1");
        QList<QByteArray> jobs = CupsCapture::take(kQueue, 2);
        QCOMPARE(jobs.size(), 2);
        QVERIFY(jobs.join().contains("\"SMITH, JOHN\""));
        QVERIFY(jobs.join().contains("(1)GLUCOSE"));
        QVERIFY(jobs.join().contains("(1)COMPLETE BLOOD COUNT"));

        showProcedures();
        auto* selected = f->widget<QTableView>("DBAdvGrid3");
        selected->selectRow(
            selected->model()->match(selected->model()->index(0, 0), Qt::DisplayRole, "CBC")[0].row());
        // Print One sends only the selected row's label.
        f->click("btPrintOne");
        jobs = CupsCapture::take(kQueue, 1);
        QCOMPARE(jobs.size(), 1);
        QVERIFY(jobs[0].contains("(1)COMPLETE BLOOD COUNT"));
        QVERIFY(!jobs[0].contains("GLUCOSE"));
        f->click("btPrintAll");
        // Print All on the procedures page sends both labels again.
        QCOMPARE(CupsCapture::take(kQueue, 2).size(), 2);
    }

    void sampleBagsPrintTheAskedCount()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        const QString orderId = f->records().tbPats.text("RLABID");
        // Queued answer the prompter gives to the count question, so two bag labels are printed.
        f->ws.prompter.textAnswers.enqueue(QString("2"));
        f->click("btSampleBag");
        QCOMPARE(f->ws.prompter.questions, QStringList{"Barcodes for Sample Bags|Number of Sample Bags"});
        const QList<QByteArray> jobs = CupsCapture::take(kQueue, 2);
        QCOMPARE(jobs.size(), 2);
        for (const QByteArray& job : jobs) {
            // Every bag job carries the bag barcode text and "ORDER:" followed by the patient's
            // RLABID.
            QVERIFY(job.contains("\"TAVO BAG BARCODE\""));
            QVERIFY(job.contains("\"ORDER:" + orderId.toLatin1() + "\""));
        }
        QCOMPARE(f->dm().OrderId, QString("0000"));
    }

    void printErrorsAreNoticesAndKeepEverything()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        // Points label printing at a queue that does not exist.
        f->dm().settings().PutSetting("BARCODE.PRINTER", "NO-SUCH-QUEUE");
        f->click("AdvGlowButton1");
        // AdvGlowButton2 is the Demographics page's Print One.
        f->click("AdvGlowButton2");
        f->ws.prompter.textAnswers.enqueue(QString("1"));
        f->click("btSampleBag");
        // Each of the three print attempts gives one notice naming the missing queue, while the
        // procedure and the single PATFILE row stay.
        QCOMPARE(f->ws.prompter.notices.size(), 3);
        for (const QString& notice : f->ws.prompter.notices)
            QVERIFY2(notice.startsWith("Labels Not Printed|") && notice.contains("NO-SUCH-QUEUE"),
                     qPrintable(notice));
        QCOMPARE(patientCodes(), QStringList{"GLU"});
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 1);
    }

    void inputsAndButtonsAreNamedByTheirCaptions_data()
    {
        // Each row pairs an object name with the accessible name its caption must give.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        const QList<QPair<const char*, const char*>> names = {
            {"eLast", "(1a) Last Name"},
            {"eName", "(1b) Name/Initial"},
            {"eBDate", "(2) BDate mm/dd/yyyy"},
            {"eAge", "(3) Age"},
            {"eAU", "Age Unit"},
            {"eSex", "(4) Gender"},
            {"eDR", "(5) Physician"},
            {"eLoc", "(6) Loc/Zip Code"},
            {"eRoom", "(7) Room"},
            {"eALID", "(9) External LAB ID"},
            {"eSS", "(10 )Phone Number"},
            {"InsCombo", "(11) Insurance"},
            {"DBEdit2", "Member ID"},
            {"DBEdit3", "Payer ID"},
            {"eNote", "Notes / Remarks"},
            {"Params", "Parameters"},
            {"grProcs", "Procedures"},
            {"Edit1", "Search"},
            {"DBAdvGrid2", "Catalogue"},
            {"DBAdvGrid3", "Selected Procedures"},
            {"reNotes", "Notes"},
            {"chkProcs", "Procedures"},
            {"cbByDesc", "Sort by Description"},
            {"btAddProcs", "Add Selected Procedures"},
            {"btClosePanel1", "Close"},
            {"btSelect", "Select"},
            {"AdvGlowButton1", "Print All"},
            {"AdvGlowButton2", "Print One"},
            {"AdvGlowButton5", "Delete One"},
            {"btCollect", "CollectTime"},
            {"btPrintAll", "Print All"},
            {"btPrintOne", "Print One"},
            {"btDeleteOne", "Delete One"},
            {"btDeleteAll", "Delete All"},
            {"btSampleBag", "Sample Bags"},
        };
        // The object name doubles as the data row's tag.
        for (const auto& [object, name] : names)
            QTest::newRow(object) << QString(object) << QString(name);
    }
    void inputsAndButtonsAreNamedByTheirCaptions()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        // The name is converted to Latin-1 for the fixture's widget lookup.
        QCOMPARE(accessibleName(f->widget(object.toLatin1().constData())), name);
    }

    void pageButtonsShowTheirPageByAnyMeans()
    {
        f->addPatient("SMITH", "JOHN");
        QAccessibleInterface* procedures = QAccessible::queryAccessibleInterface(f->widget("btProcs"));
        QVERIFY(procedures && procedures->actionInterface());
        const QStringList actions = procedures->actionInterface()->actionNames();
        QVERIFY(!actions.isEmpty());
        // Triggers the button's first accessible action, as assistive software would; QTRY_COMPARE
        // keeps retrying for a while until the page changes.
        procedures->actionInterface()->doAction(actions.first());
        QTRY_COMPARE(f->window->Notebook()->currentIndex(), 1);
        QVERIFY(searchBox()->hasFocus());

        f->widget("btDemo")->setFocus();
        // Space on the focused Demographics button switches back to page 0 and moves the checked
        // state.
        QTest::keyClick(f->widget("btDemo"), Qt::Key_Space);
        QCOMPARE(f->window->Notebook()->currentIndex(), 0);
        QVERIFY(f->widget<QPushButton>("btDemo")->isChecked());
        QVERIFY(!f->widget<QPushButton>("btProcs")->isChecked());

        // a refused field keeps the page and its button
        f->typeInto("eBDate", "02302023");
        f->click("btProcs");
        QCOMPARE(f->window->Notebook()->currentIndex(), 0);
        QVERIFY(f->widget<QPushButton>("btDemo")->isChecked());
        QVERIFY(!f->widget<QPushButton>("btProcs")->isChecked());
    }
};

QTEST_MAIN(TestProceduresPage)
#include "TestProceduresPage.moc"

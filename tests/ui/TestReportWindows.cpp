/*
 * Tests the main window's report preview panel and its printer window. Each test gets a fresh
 * MainWindowFixture. printerWindow builds a standalone TfPrint from the fixture's settings and a
 * given printer list, and `in` finds a named child of any window. The preview tests check
 * placement, paging, zoom and focus highlighting. The printer window tests check that opening
 * writes no CONFIG row, that each control stores its setting as soon as it changes, and that
 * unreadable stored numbers show defaults. Screenshots go to a folder beside FIELDPOST_TEST_DATA.
 */
#include "print/PrinterSelection.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/FocusHighlighter.h"
#include "ui/ReportCommands.h"
#include "ui/ReportPreviewPanel.h"
#include "ui/TfPrint.h"
#include "workstation/ListReports.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {

QString screenshotFolder()
{
    // The mkpath result is ignored here, so a folder that cannot be made shows up only when an
    // image fails to save.
    const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
    QDir().mkpath(folder);
    return folder;
}

// Every stored row of CONFIG, to see that a window wrote nothing.
QStringList configRows(TDM& dm)
{
    QStringList rows;
    // Ordered by VNAME so two snapshots compare row for row.
    QSqlQuery query = dm.database().exec("SELECT VNAME, VVALUE FROM CONFIG ORDER BY VNAME");
    while (query.next())
        rows.append(query.value(0).toString() + '=' + query.value(1).toString());
    return rows;
}

} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> f;

    ReportPreviewPanel* preview() { return f->window->reports()->oPanel(); }

    // Window built over exactly the given printer names; the caller owns it, and it is already
    // shown.
    std::unique_ptr<TfPrint> printerWindow(const QStringList& printers)
    {
        auto window = std::make_unique<TfPrint>(
            PrinterSelection(f->dm().settings(), InstalledPrinters(printers)), [] { return QString(); });
        window->show();
        return window;
    }

    // Stops the whole run with qFatal when the child is missing, so no test goes on with a null
    // widget.
    template <typename T> T* in(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }

private slots:
    // No activation check here; tests that need it check f->activated themselves.
    void init() { f = std::make_unique<MainWindowFixture>(); }
    void cleanup() { f.reset(); }

    void preliminaryListInThePreview()
    {
        QVERIFY(f->activated);
        // Twenty-four patients with two procedures each fill at least two preview pages, as
        // checked below.
        for (int i = 0; i < 24; ++i) {
            f->addPatient(QStringLiteral("PATIENT%1").arg(i), "ANNA");
            f->records().AddProcedure("GLU");
            f->records().AddProcedure("CBC");
        }
        f->click("btOrders");
        QVERIFY(preview()->isVisible());
        // over the pages, beside the side bar, inside the window
        QWidget* sideBar = f->widget("sideBar");
        QCOMPARE(preview()->y(), 150);
        QVERIFY(preview()->x() >= sideBar->geometry().right());
        QVERIFY(!preview()->geometry().intersects(sideBar->geometry()));
        QVERIFY(preview()->parentWidget()->rect().contains(preview()->geometry()));
        QVERIFY(preview()->width() > 700);
        QVERIFY(!f->window->focusHighlighter().isEnabled());
        QVERIFY(preview()->pageCount() >= 2);
        QCOMPARE(preview()->currentPage(), 0);
        // Previous on the first page stays on page 0.
        f->click("btPrev");
        QCOMPARE(preview()->currentPage(), 0);
        f->click("btNext");
        QCOMPARE(preview()->currentPage(), 1);
        // From page 1, pageCount more clicks would run past the end, so paging stops on the last
        // page.
        for (int i = 0; i < preview()->pageCount(); ++i)
            f->click("btNext");
        QCOMPARE(preview()->currentPage(), preview()->pageCount() - 1);
        // Zoom runs from 70 to 250 and starts at 90.
        auto* zoom = f->widget<QSlider>("zoom");
        QCOMPARE(zoom->minimum(), 70);
        QCOMPARE(zoom->maximum(), 250);
        QCOMPARE(zoom->value(), 90);
        QCOMPARE(zoom->accessibleName(), QString("Preview Zoom Level"));
        f->click("btClosePrn");
        QVERIFY(!preview()->isVisible());
        QVERIFY(f->window->focusHighlighter().isEnabled());
    }

    void finalListScreenshot()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        f->records().AddProcedure("CBC");
        f->addPatient("DOE", "JANE");
        f->records().AddProcedure("CBC");
        // The list is saved first, and the final list document is then built with a fixed order ID
        // and confirmation line and shown for the "LASER" printer.
        f->dm().SaveLastList();
        ListReports& reports = ListReports::of(f->dm());
        preview()->showDocument(*reports.FinalListDocument("0029KTB5", "Confirmation ID : 4711"), "LASER",
                                {});
        QVERIFY(f->window->grab().save(screenshotFolder() + "/report-preview-final-list.png"));
    }

    // The sheet a failed send shows goes to the same preview, headed without column headings.
    void barcodeSheetInThePreview()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        f->click("btOrderBC");
        QVERIFY(preview()->isVisible());
        QCOMPARE(preview()->pageCount(), 1);
        // Barcode sheet mode is off again once the sheet is showing, and both files are left in
        // the workstation folder.
        QVERIFY(!ListReports::of(f->dm()).state().BarcodeSheetMode);
        QVERIFY(QFile::exists(f->ws.filePath("BC.xml")));
        QVERIFY(QFile::exists(f->ws.filePath("2D.TXT")));
    }

    void newWorkstationHasNoListYet()
    {
        f->click("btOrders");
        QVERIFY(!preview()->isVisible());
        // A new workstation gets one notice and no preview.
        QCOMPARE(f->ws.prompter.notices.size(), 1);
        QVERIFY(f->ws.prompter.notices[0].startsWith("No order list yet|"));
    }

    void printerWindowStoresEachChoice()
    {
        f->dm().settings().PutSetting("REPORT.PRINTER", "laser");
        // Snapshot taken after REPORT.PRINTER is stored, so any later difference comes from the
        // window.
        const QStringList before = configRows(f->dm());
        const auto window = printerWindow({"Front Desk on LPT1:", "LASER"});
        QCOMPARE(configRows(f->dm()), before);

        auto labelPrinters = in<QWidget>(window.get(), "rgPrinters1")->findChildren<QRadioButton*>();
        auto reportPrinters = in<QWidget>(window.get(), "rgPrinters2")->findChildren<QRadioButton*>();
        QCOMPARE(labelPrinters.size(), 2);
        for (QRadioButton* entry : labelPrinters)
            QVERIFY(!entry->isChecked());
        // The stored "laser" checks the "LASER" entry, so the match ignores letter case.
        QVERIFY(reportPrinters[1]->isChecked());
        // Defaults shown for the barcode size and both margins.
        QCOMPARE(in<QDoubleSpinBox>(window.get(), "bcSize")->value(), 2.25);
        QCOMPARE(in<QSpinBox>(window.get(), "bcTextM")->value(), 20);
        QCOMPARE(in<QSpinBox>(window.get(), "bcBcMargin")->value(), 50);
        QCOMPARE(in<QWidget>(window.get(), "bcSize")->accessibleName(), QString("Barcode Size"));

        labelPrinters[0]->click();
        QCOMPARE(f->dm().settings().GetSetting("BARCODE.PRINTER"), QString("Front Desk on LPT1:"));
        auto* size = in<QDoubleSpinBox>(window.get(), "bcSize");
        // One step up from 2.25 gives 2.35, so the step is 0.1, and the value is stored as text at
        // once.
        size->stepUp();
        QCOMPARE(f->dm().settings().GetSetting("BARCODE.SIZE"), QString("2.35"));
        // 2.3 is stored as "2.3", without a trailing zero.
        size->setValue(2.3);
        QCOMPARE(f->dm().settings().GetSetting("BARCODE.SIZE"), QString("2.3"));
        in<QSpinBox>(window.get(), "bcTextM")->setValue(24);
        QCOMPARE(f->dm().settings().GetSetting("BARCODE.TEXTMARGIN"), QString("24"));
        in<QSpinBox>(window.get(), "bcBcMargin")->setValue(60);
        QCOMPARE(f->dm().settings().GetSetting("BARCODE.BCMARGIN"), QString("60"));
    }

    void unreadableNumbersShowTheDefaults()
    {
        // Neither "wide" nor "1O" reads as a number, so the boxes show the defaults 2.25 and 20,
        // and the stored text is left as it was.
        f->dm().settings().PutSetting("BARCODE.SIZE", "wide");
        f->dm().settings().PutSetting("BARCODE.TEXTMARGIN", "1O");
        const auto window = printerWindow({"LASER"});
        QCOMPARE(in<QDoubleSpinBox>(window.get(), "bcSize")->value(), 2.25);
        QCOMPARE(in<QSpinBox>(window.get(), "bcTextM")->value(), 20);
        QCOMPARE(f->dm().settings().GetSetting("BARCODE.SIZE"), QString("wide"));
    }

    // Beside the boxes, the current patient's first label as the printer would make it.
    void printerWindowScreenshot()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        // The main window's own printer window, so its preview shows the current patient's first
        // label.
        TfPrint* window = f->window->reports()->printerWindow();
        window->show();
        auto* picture = in<QLabel>(window, "labelPreview");
        QVERIFY(!picture->pixmap().isNull());
        // A pixmap's cacheKey changes when a new one is set, so a new key after the margin changes
        // shows the preview was redrawn.
        const qint64 before = picture->pixmap().cacheKey();
        in<QSpinBox>(window, "bcTextM")->setValue(60);
        QVERIFY(picture->pixmap().cacheKey() != before);
        QVERIFY(window->grab().save(screenshotFolder() + "/printer-window.png"));
        // The main window owns this window, so it is only hidden here.
        window->hide();
    }
};

QTEST_MAIN(TestReportWindows)
#include "TestReportWindows.moc"

/*
 * Qt Test cases for the External Orders page, driven through the page's buttons and checkbox by
 * object name. The first test drops order files into an import folder, with their modification
 * times set back by dropOld, reads them, and checks the validation log, the notice, the imported
 * patient count and the accessible names. The second test checks that the auto-print checkbox
 * writes its setting, and that changing the import folder goes through the page's replaceable
 * folder-chooser and password callbacks, with a wrong or cancelled password and the workstation's
 * own folder all refused.
 */
#include "tests/support/TestData.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/ExternalOrdersPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

namespace {
// Writes the file and then sets its modification time 60 seconds back from now.
void dropOld(const QString& path, const QByteArray& content)
{
    TestData::writeFile(path, content);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
}
} // namespace

// The External Orders page driven as a person does, through its captions.
class TestExternalOrdersPage : public QObject
{
    Q_OBJECT

private slots:
    void importsThroughThePage()
    {
        MainWindowFixture f;
        const QString inbox = f.ws.path() + "inbox/";
        QVERIFY(QDir().mkpath(inbox));
        f.dm().settings().PutSetting("IMPORT.DIR", inbox);
        // The limit of 400 is below the 500 bytes of huge.txt and above the size of the two order
        // lines, so only huge.txt is reported as too large.
        f.dm().settings().PutSetting("IMPORT.MAXFILESIZE", "400");
        dropOld(inbox + "a.txt",
                "JOHN,DOE,01/15/1980,43,Y,M,SMITH,Y,WARD,12,O,EX1,555,70,180,,,,N,N,N,N,,GLU,CBC\r\n");
        // This order names only the unknown procedure NOPE, which the log reports as not found.
        dropOld(inbox + "b.txt", "MARY,ROE,02/11/1975,48,Y,F,SMITH,N,WARD,14,O,EX2,556,,,,,,,,,,,NOPE\r\n");
        dropOld(inbox + "huge.txt", QByteArray(500, 'x'));
        f.click("btImport");
        auto* page = f.widget<ExternalOrdersPage>("p3");
        QCOMPARE(f.window->Notebook()->currentWidget(), page);
        QCOMPARE(f.widget<QCheckBox>("cbPrintLabels")->accessibleName(), QString("Auto Print Labels"));
        QCOMPARE(f.widget("ValMemo")->accessibleName(), QString("Import Validation"));
        QCOMPARE(f.widget("BrowseDir")->accessibleName(), QString("Import Directory"));

        f.click("btReadFiles");
        const QString log = f.widget<QPlainTextEdit>("ValMemo")->toPlainText();
        QVERIFY2(log.contains("Patient imported : JOHN DOE\n") &&
                     log.contains("Procedure NOT FOUND:NOPE\n") && log.contains("huge.txt is too large"),
                 qPrintable(log));
        QCOMPARE(f.ws.prompter.notices.size(), 1);
        QVERIFY(f.ws.prompter.notices.front().startsWith("Some files had errors|1 file(s)"));
        // Only one patient record results from the three files.
        QCOMPARE(f.records().tbPats.recordCount(), 1);
        // The progress bar is hidden again once reading ends.
        QVERIFY(!f.widget("importProgress")->isVisible());

        const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(f.window->grab().save(folder + "/import.png"));
    }

    void autoPrintBoxAndFolderChange()
    {
        MainWindowFixture f;
        f.click("btImport");
        // Each click toggles the box, and the setting follows it, "T" when checked and "F" when
        // cleared.
        f.click("cbPrintLabels");
        QCOMPARE(f.dm().settings().GetSetting("LABELS.AUTOPRINT"), QString("T"));
        f.click("cbPrintLabels");
        QCOMPARE(f.dm().settings().GetSetting("LABELS.AUTOPRINT"), QString("F"));

        auto* page = f.widget<ExternalOrdersPage>("p3");
        const QString chosen = f.ws.path() + "drop";
        QVERIFY(QDir().mkpath(chosen));
        // chooseFolder and askPassword are callables the test replaces; takeFirst hands out the
        // answers in order: a wrong password, a cancel, then the right one.
        page->chooseFolder = [&] { return chosen; };
        // the password of the day: account 1000, the 4th of the month
        QList<std::optional<QString>> answers = {QString("100004x"), std::nullopt, QString("100004")};
        page->askPassword = [&] { return answers.takeFirst(); };
        for (int i = 0; i < 2; ++i) {
            f.click("AdvGlowButton4");
            // Neither the wrong nor the cancelled password changes IMPORT.DIR.
            QCOMPARE(f.dm().settings().GetSetting("IMPORT.DIR"), QString());
        }
        f.click("AdvGlowButton4");
        // The accepted folder is stored and shown with a trailing "/".
        QCOMPARE(f.dm().settings().GetSetting("IMPORT.DIR"), chosen + "/");
        QCOMPARE(f.widget<QLabel>("BrowseDir")->text(), chosen + "/");
        QVERIFY(f.ws.prompter.notices.isEmpty());

        // the workstation's own folder is refused with a notice
        page->chooseFolder = [&] { return f.ws.path(); };
        // The right password is given, so the single notice comes from the refused folder and
        // IMPORT.DIR keeps its earlier value.
        answers = {QString("100004")};
        f.click("AdvGlowButton4");
        QCOMPARE(f.dm().settings().GetSetting("IMPORT.DIR"), chosen + "/");
        QCOMPARE(f.ws.prompter.notices.size(), 1);
    }
};

// Q_OBJECT sits in this .cpp, so the moc output is included after QTEST_MAIN.
QTEST_MAIN(TestExternalOrdersPage)
#include "TestExternalOrdersPage.moc"

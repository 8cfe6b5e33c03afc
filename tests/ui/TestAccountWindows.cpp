/*
 * Tests the pass key prompt, the price window and the correction window opened from the main
 * window against labsim. init builds a new MainWindowFixture before each test and points the
 * link's server list, CA file and repository at labsim; cleanup destroys it, so no test sees
 * another's window state. Modal windows are driven by arming whenShown before the click that opens
 * them: the action runs inside the modal's event loop, and the click returns only after the action
 * closes the window.
 */
#include "link/LinkSettings.h"
#include "link/RemoteLink.h"
#include "sync/PriceAccess.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/TestData.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/DemographicsPage.h"
#include "ui/MemoryTableModel.h"
#include "ui/TfCorrect.h"
#include "ui/TfPassKey.h"
#include "ui/Tfprices.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
QString screenshotFolder()
{
    // Placed beside the test data folder and created if missing, so the grab().save calls below
    // have somewhere to write.
    const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
    QDir().mkpath(folder);
    return folder;
}

template <typename T> T* named(QWidget* window, const QString& accessibleName)
{
    // The first widget of type T with that accessible name wins; with none, qFatal stops the
    // program, so the function never returns without a widget.
    for (T* widget : window->findChildren<T*>()) {
        if (widget->accessibleName() == accessibleName)
            return widget;
    }
    qFatal("no input named %s", qPrintable(accessibleName));
}

// Runs action on the modal window of type T once it is shown (the caller then opens it).
template <typename T> void whenShown(std::function<void(T*)> action)
{
    // No parent: the timer deletes itself, but only once a matching window has appeared.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // Polls every 20 ms, so the action runs inside the modal's own event loop, after its exec
        // call has begun.
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start();
}

void typeKey(TfPassKey* prompt, const QString& typed, bool enter = true)
{
    // The entry must start empty, so each opening of the prompt begins with nothing typed.
    auto* entry = named<QLineEdit>(prompt, "PassKey");
    QVERIFY(entry->text().isEmpty());
    QTest::keyClicks(entry, typed);
    // The field shows what was typed in upper case; "labprices" becomes "LABPRICES".
    QCOMPARE(entry->text(), typed.toUpper());
    // Return submits the key; Escape dismisses the prompt instead.
    QTest::keyClick(entry, enter ? Qt::Key_Return : Qt::Key_Escape);
}

QStringList gridColumn(QTableView* grid, int column)
{
    // Display text of one column for every row in the grid's current order.
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values.append(grid->model()->index(row, column).data().toString());
    return values;
}
} // namespace

// The pass key prompt, the price window and the correction window on the main window, against
// labsim (account 1000 has prices behind the key LABPRICES).
class TestAccountWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    void useFault(const QString& fault)
    {
        const QPair<QString, QString> server = Labsim::server(fault);
        // A server list with a single entry, the labsim address set up with the given fault.
        TestData::writeFile(f->ws.filePath("servers_dns_emp.ini"),
                            QStringLiteral("[INIT]\r\nMAXADDR=1\r\n[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n")
                                .arg(server.first, server.second)
                                .toLatin1());
        // The server-list setting moves to a labsim URL other than the one init set.
        f->dm().settings().PutSetting(LinkSettings::kServerList, Labsim::url() + "/nothing-here.ini");
    }

    // Opens the price window through the pass key and runs action in it.
    void openPrices(const std::function<void(Tfprices*)>& action)
    {
        // Both watchers are armed before the click: the first fires on the prompt, the second when
        // the price window itself becomes the modal one.
        whenShown<TfPassKey>([](TfPassKey* prompt) { typeKey(prompt, "labprices"); });
        whenShown<Tfprices>([action](Tfprices* window) {
            action(window);
            // Closing ends the modal loop, so the click on btnPrices below returns only after
            // action has run.
            QTest::mouseClick(window->findChild<QPushButton*>("btClose"), Qt::LeftButton);
        });
        f->click("btnPrices");
    }

private slots:
    void init()
    {
        REQUIRE_LABSIM();
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
        Settings& settings = f->dm().settings();
        settings.PutSetting(LinkSettings::kServerList, Labsim::listUrl());
        settings.PutSetting(LinkSettings::kCaFile, Labsim::caFile());
        settings.PutSetting(LinkSettings::kRepository, Labsim::url() + Labsim::servicePath());
        // Five seconds, so a failing request ends within the test.
        f->dm().link().setTimeoutMs(5000);
        LinkSettings::applyCaFile(settings, f->dm().programFolder(), f->dm().link().web2());
        // Set on both clients: the one the link sends requests with and the download one.
        LinkSettings::applyCaFile(settings, f->dm().programFolder(), f->dm().link().download().client());
        QVERIFY(f->dm().priceAccess().LoadPriceAccess());
    }
    void cleanup() { f.reset(); }

    void everyCommandAvailable()
    {
        // No button may carry the "Not available" tooltip for this account.
        for (QPushButton* button : f->window->findChildren<QPushButton*>())
            QVERIFY2(!button->toolTip().contains("Not available"), qPrintable(button->objectName()));
        for (const char* name : {"btCorrect", "btHelp"})
            QVERIFY(f->widget<QPushButton>(name)->isEnabled());
    }

    // The maintenance panel behind the key: each opening asks again, a wrong key or Escape
    // leaves it hidden, a second double-click hides it without asking.
    void passKeyGuardsTheMaintenancePanel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the key, typed in lower case") << "labprices" << true << true;
        QTest::newRow("a wrong key") << "LABPRICE" << true << false;
        QTest::newRow("escape after the key") << "LABPRICES" << false << false;
    }
    void passKeyGuardsTheMaintenancePanel()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(bool, shown);
        QWidget* panel = f->widget("Panel2");
        // a right key before: this opening still starts refused
        whenShown<TfPassKey>([](TfPassKey* prompt) { typeKey(prompt, "LABPRICES"); });
        // The first double-click asks for the key and shows the panel; the second hides it without
        // a prompt, since no watcher is armed for one.
        f->window->LMDNImage1DblClick();
        QVERIFY(panel->isVisible());
        f->window->LMDNImage1DblClick();
        QVERIFY(!panel->isVisible());

        whenShown<TfPassKey>([typed, enter](TfPassKey* prompt) { typeKey(prompt, typed, enter); });
        f->window->LMDNImage1DblClick();
        QCOMPARE(panel->isVisible(), shown);
        // Neither a wrong key nor Escape may raise a notice.
        QVERIFY(f->ws.prompter.notices.isEmpty());
    }

    // The start-up cycle shows "Procs Prices" to account 1000; the button opens the prices
    // behind the pass key.
    void priceWindow()
    {
        auto* button = f->widget<QPushButton>("btnPrices");
        QVERIFY(!button->isVisible());
        // Calling the timer slot runs the start-up cycle, which shows the prices button for
        // account 1000.
        f->window->Timer1Timer();
        QVERIFY(button->isVisible());
        QStringList afterA;
        QStringList afterCH;
        QStringList afterBackspace;
        int all = 0;
        openPrices([&](Tfprices* window) {
            auto* grid = window->findChild<QTableView*>("grid");
            // Nothing is fetched until btGetPrices is clicked.
            QCOMPARE(grid->model()->rowCount(), 0);
            QTest::mouseClick(window->findChild<QPushButton*>("btGetPrices"), Qt::LeftButton);
            all = grid->model()->rowCount();
            QVERIFY(all > 400);
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("TAVO-CODE"));
            // Column 2 is right-aligned and column 3 holds numbers with exactly two decimals, e.g.
            // "12.50".
            QVERIFY(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
            QVERIFY(QRegularExpression("^[0-9]+\\.[0-9]{2}$")
                        .match(grid->model()->index(1, 3).data().toString())
                        .hasMatch());
            auto* code = named<QLineEdit>(window, "Search Code");
            // Each key filters as it is typed: "c" keeps codes starting with C, "ch" a smaller
            // set, and Backspace must bring back exactly the "c" list.
            QTest::keyClicks(code, "c");
            afterA = gridColumn(grid, 0);
            QTest::keyClicks(code, "h");
            afterCH = gridColumn(grid, 0);
            QTest::keyClick(code, Qt::Key_Backspace);
            afterBackspace = gridColumn(grid, 0);
            QVERIFY(window->grab().save(screenshotFolder() + "/prices.png"));
            // A quote in the description search must not break the filter; no row matches, so the
            // grid is empty.
            QTest::keyClicks(named<QLineEdit>(window, "Search Description"), "o'c");
            QCOMPARE(grid->model()->rowCount(), 0);
            // btClean empties the search fields and brings back every row.
            QTest::mouseClick(window->findChild<QPushButton*>("btClean"), Qt::LeftButton);
            QCOMPARE(grid->model()->rowCount(), all);
            QVERIFY(code->text().isEmpty());
        });
        QVERIFY(!afterA.isEmpty() && afterA.size() < all);
        for (const QString& c : afterA)
            QVERIFY2(c.startsWith("C"), qPrintable(c));
        QVERIFY(!afterCH.isEmpty() && afterCH.size() < afterA.size());
        for (const QString& c : afterCH)
            QVERIFY2(c.startsWith("CH"), qPrintable(c));
        QCOMPARE(afterBackspace, afterA);

        // closed: the prices are gone; a failed request after a good one shows nothing
        QCOMPARE(f->window->findChild<Tfprices*>()->prices().table().rowCount(), 0);
        openPrices([&](Tfprices* window) {
            auto* grid = window->findChild<QTableView*>("grid");
            QCOMPARE(grid->model()->rowCount(), 0);
            QTest::mouseClick(window->findChild<QPushButton*>("btGetPrices"), Qt::LeftButton);
            QCOMPARE(grid->model()->rowCount(), all);
            // Switched while the window is open, so the second fetch fails after a good one.
            useFault("status500/sql/REMOTE_PROC_QUOTE");
            QTest::mouseClick(window->findChild<QPushButton*>("btGetPrices"), Qt::LeftButton);
            // The failed fetch clears the grid and leaves the bar hidden; the only notice is the
            // connection failure checked below.
            QCOMPARE(grid->model()->rowCount(), 0);
            QVERIFY(!window->findChild<QWidget*>("bar")->isVisible());
        });
        QCOMPARE(f->ws.prompter.noticeHeadlines(), QStringList{"Connection Fail|Try later"});
    }

    void correctionWindow()
    {
        // A random account keeps each run's rows apart on the shared labsim. bounded(700000) gives
        // 0 to 699999, so account ranges from 200000 to 899999. For account 200000, first is
        // 1000000000 + 2000000 = 1002000000, and the three lab ids are 1002000000 to 1002000002.
        const int account = 200000 + QRandomGenerator::global()->bounded(700000);
        const qlonglong first = 1000000000LL + account * 10LL;
        RemoteLink& link = f->dm().link();
        QString script;
        for (int i = 0; i < 3; ++i)
            script +=
                QStringLiteral("INSERT INTO PATFILE (LABID, NAME, SEX, BDATE, AGE, AGEU, ACCOUNT, PHYSICIAN, "
                               "WDATE, RECVDATE, MEDONEID) VALUES (%1, 'GARCIA, ANA %2', 'F', '1980-03-04', "
                               "42, 'Y', %3, 'DR. CARTER', CURRENT_DATE, CURRENT_DATE, 'M1-%2');")
                    .arg(first + i)
                    .arg(i)
                    .arg(account);
        // The three patients are written straight to the remote database, not through the
        // workstation.
        link.RemoteScript(script);
        QVERIFY(link.RemoteOk());
        // The workstation now acts as the random account, so the correction window fetches exactly
        // these three rows.
        f->dm().settings().PutSetting("USER.ACCOUNT", QString::number(account));
        f->dm().readAccountSettings();

        QStringList offered;
        QString status;
        whenShown<TfCorrect>([&](TfCorrect* window) {
            auto* insurer = named<QComboBox>(window, "Insurance");
            for (int i = 0; i < insurer->count(); ++i)
                offered.append(insurer->itemText(i));
            // After btNewBatch the grid holds the three rows and the fields show the first one,
            // with the birth date in dd/mm/yyyy form.
            QTest::mouseClick(window->findChild<QPushButton*>("btNewBatch"), Qt::LeftButton);
            auto* grid = window->findChild<QTableView*>("grid");
            QCOMPARE(grid->model()->rowCount(), 3);
            QCOMPARE(named<QLineEdit>(window, "LABID")->text(), QString::number(first));
            QCOMPARE(named<QLineEdit>(window, "BDATE")->text(), QStringLiteral("03/04/1980"));
            // a typed code the list does not hold, and a quote in the member number
            QTest::keyClicks(insurer->lineEdit(), "zz9");
            QTest::keyClicks(named<QLineEdit>(window, "Member ID"), "ab'1");
            // Moving to row 1 leaves row 0 holding what was typed, upper-cased: "zz9" becomes
            // "ZZ9" and "ab'1" becomes "AB'1", quote kept.
            grid->selectRow(1);
            QCOMPARE(window->currentRow(), 1);
            QCOMPARE(grid->model()->index(0, 7).data().toString(), QStringLiteral("ZZ9"));
            QCOMPARE(grid->model()->index(0, 8).data().toString(), QStringLiteral("AB'1"));
            QTest::keyClicks(insurer->lineEdit(), "MCR");
            // btSavePat stores the insurer typed on row 1 into that row.
            QTest::mouseClick(window->findChild<QPushButton*>("btSavePat"), Qt::LeftButton);
            QCOMPARE(grid->model()->index(1, 7).data().toString(), QStringLiteral("MCR"));
            QVERIFY(window->grab().save(screenshotFolder() + "/correct.png"));
            // After this click the grid holds two rows, and the status label's counts are read
            // before closing.
            QTest::mouseClick(window->findChild<QPushButton*>("AdvGlowButton1"), Qt::LeftButton);
            QCOMPARE(grid->model()->rowCount(), 2);
            status = window->findChild<QLabel*>("lbStatus")->text();
            QTest::mouseClick(window->findChild<QPushButton*>("btClose"), Qt::LeftButton);
        });
        f->click("btCorrect");
        QStringList demographics;
        auto* box = f->window->demographics()->findChild<QComboBox*>("InsCombo");
        for (int i = 0; i < box->count(); ++i)
            demographics.append(box->itemText(i));
        // The window offers the same insurer list as the demographics page's InsCombo, in the same
        // order.
        QCOMPARE(offered, demographics);
        QCOMPARE(status, QStringLiteral("Corrections sent: 1; still rejected: 2"));
        QVERIFY2(f->ws.prompter.notices.isEmpty(), qPrintable(f->ws.prompter.notices.join('\n')));
        link.RemoteQuery(QStringLiteral("SELECT MEMBERID FROM PATFILE WHERE LABID=%1").arg(first));
        // The member number reached the remote PATFILE row with its quote intact.
        QCOMPARE(link.vt().text("MEMBERID"), QStringLiteral("AB'1"));
        // closing keeps the table
        QCOMPARE(f->window->findChild<TfCorrect*>()->records().table().rowCount(), 2);
    }
};

// QApplication rather than QCoreApplication, since these tests show widgets.
QTEST_MAIN(TestAccountWindows)
#include "TestAccountWindows.moc"

/*
 * Tests the login window and the main window's start-up synchronisation. Login entries are found
 * by their accessible names, as a screen reader would find them. The main-window test points the
 * link's settings at a test server and runs one timer cycle synchronously. It then checks the
 * pages, labels, catalogue and new-version offer. A fresh MainWindowFixture is built before each
 * test function and data row, and dropped after it.
 */
#include "link/LinkSettings.h"
#include "sync/LoginCheck.h"
#include "sync/MaintenanceUpdates.h"
#include "tests/link/LinkFixture.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/NewVersionPanel.h"
#include "ui/StatusPanel.h"
#include "ui/TfPass.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {
QString screenshotFolder()
{
    const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
    QDir().mkpath(folder);
    return folder;
}

// An entry of the login window found by its caption, as a screen reader finds it.
QLineEdit* entry(TfPass& window, const QString& caption)
{
    // The search covers every QLineEdit below the window, in any nesting. qFatal stops the whole
    // run when a caption is missing, so a lookup never returns null.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == caption)
            return edit;
    }
    qFatal("no entry named %s", qPrintable(caption));
}
} // namespace

// The login window, and the main window through login and the start-up synchronisation.
class TestLoginWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
    }
    void cleanup() { f.reset(); }

    // The stored account is DEMO / HARBOR. Typing in lower case matches because the user entry
    // upper-cases what it receives. A trailing blank or a one-letter difference in the password
    // fails.
    void loginWindow_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("typed in lower case") << "demo"
                                             << "harbor" << true << true;
        QTest::newRow("blank after the user") << "demo "
                                              << "harbor" << true << false;
        QTest::newRow("wrong password") << "demo"
                                        << "harbour" << true << false;
        QTest::newRow("closed with Alt+F4, empty fields") << ""
                                                          << "" << false << false;
    }
    void loginWindow()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, pressEnter);
        QFETCH(bool, accepted);
        Settings& settings = f->dm().settings();
        // Both the user and the password are stored in upper case, so the lower-case typing is
        // accepted only through the entry's conversion.
        settings.PutSetting(LoginCheck::kUserKey, "DEMO");
        LoginCheck::storePassword(settings, "HARBOR");
        TfPass login(settings, f->ws.prompter, f->window.get());
        login.setVersionText("10.0");
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QLineEdit* userEntry = entry(login, "USER");
        QTest::keyClicks(userEntry, user);
        QTest::keyClicks(entry(login, "PASSWORD"), password);
        QCOMPARE(userEntry->text(), user.toUpper());
        // "pressEnter" clicks btClose, which fadeIn shows is the default button, so it stands in
        // for pressing Return. The other branch closes the window without confirming.
        if (pressEnter) {
            QTest::mouseClick(login.findChild<QPushButton*>("btClose"), Qt::LeftButton);
        } else {
            login.close();
        }
        QCOMPARE(login.loginAccepted(), accepted);
        // Only a failed login leaves a notice, given as "title|text".
        QCOMPARE(f->ws.prompter.notices,
                 accepted ? QStringList() : QStringList{"User/Pass Fail|Application will close"});
        // PROGRAM.LOCAL receives the version text only when btClose is pressed, whether or not the
        // login succeeds. Closing the window writes nothing.
        QCOMPARE(settings.GetSetting("PROGRAM.LOCAL"), pressEnter ? QStringLiteral("10.0") : QString());
        settings.PutSetting("PROGRAM.LOCAL", QString());
    }

    // Twelve ticks of 100 ms bring the window to 240 of 255, where it stays.
    void fadeIn()
    {
        TfPass login(f->dm().settings(), f->ws.prompter, f->window.get());
        // The window is fully transparent before show() starts the fade.
        QCOMPARE(login.opacityLevel(), 0);
        login.show();
        QTRY_COMPARE_WITH_TIMEOUT(login.opacityLevel(), 240, 5000);
        // Waiting past more ticks proves the fade stops at 240 rather than reaching 255.
        QTest::qWait(250);
        QCOMPARE(login.opacityLevel(), 240);
        QVERIFY(login.findChild<QPushButton*>("btClose")->isDefault());
        QTest::keyClicks(entry(login, "USER"), "demo");
        QTest::keyClicks(entry(login, "PASSWORD"), "demo");
        QVERIFY(login.grab().save(screenshotFolder() + "/login-window.png"));
    }

    // Login, then the timer's cycle against labsim: pages shown, labels set, catalogue loaded;
    // then the maintenance panel's buttons and the new-version offer.
    void mainWindowThroughTheCycle()
    {
        REQUIRE_LABSIM();
        Settings& settings = f->dm().settings();
        // These three settings send the server list, the certificate authority and the repository
        // to the test server.
        settings.PutSetting(LinkSettings::kServerList, Labsim::listUrl());
        settings.PutSetting(LinkSettings::kCaFile, Labsim::caFile());
        settings.PutSetting(LinkSettings::kRepository, Labsim::url() + Labsim::servicePath());
        f->dm().link().setTimeoutMs(5000);
        // The certificate authority file is applied to the web client and to the download client
        // separately, since both talk to the server over TLS.
        LinkSettings::applyCaFile(settings, f->dm().programFolder(), f->dm().link().web2());
        LinkSettings::applyCaFile(settings, f->dm().programFolder(), f->dm().link().download().client());
        f->addPatient("JONES", "ANA");
        QStringList opened;
        // The opener records addresses instead of launching a browser, so the test can tell which
        // offers were followed.
        f->window->setBrowserOpener([&opened](const QString& url) { opened << url; });

        // Calls the timer handler directly, running one whole synchronisation cycle before it
        // returns.
        f->window->Timer1Timer();
        // On failure, the collected notices become the message, showing why the cycle stopped.
        QVERIFY2(f->ws.prompter.notices.isEmpty(), qPrintable(f->ws.prompter.notices.join('\n')));
        QVERIFY(f->window->Notebook()->isVisible());
        QVERIFY(!f->window->ComPanel()->isVisible());
        QVERIFY(f->widget<QLabel>("lbVersion")->text().startsWith("Vs 10.0-"));
        QCOMPARE(f->widget<QLabel>("WebURL")->text(), Labsim::url() + Labsim::servicePath());
        // More than 400 procedure rows means the catalogue was downloaded and loaded.
        QVERIFY(f->records().tbProcs.recordCount() > 400);
        QVERIFY(opened.isEmpty());
        QVERIFY(f->window->grab().save(screenshotFolder() + "/main-window-after-sync.png"));

        // Clearing the label first proves that btUpdateDepts writes the repository address again.
        f->widget<QLabel>("WebURL")->setText(QString());
        f->click("btUpdateDepts");
        QCOMPARE(f->widget<QLabel>("WebURL")->text(), Labsim::url() + Labsim::servicePath());
        QVERIFY(!f->window->ComPanel()->isVisible());

        // the offer opens only web addresses, and saves the patient being typed first
        NewVersionPanel* offer = f->window->NewVersion();
        for (const QString& url :
             {QStringLiteral("file:///usr/bin/xterm"), QStringLiteral("https://lab.example/setup.exe")}) {
            settings.PutSetting("UPDATE.URL", url);
            // "\r" separates the lines of the offer text.
            offer->offer("Current Version 10.0\rNew version available 10.1");
            QVERIFY(offer->isVisible());
            // The false argument leaves the typing uncommitted, so only btNewVersion's own save
            // can store it.
            f->typeInto("eLast", "UNSAVED", false);
            f->click("btNewVersion");
            QVERIFY(!offer->isVisible());
        }
        // The file: address is refused with an "Update not opened" notice; only the https address
        // reaches the opener.
        QCOMPARE(opened, QStringList{"https://lab.example/setup.exe"});
        QCOMPARE(f->ws.prompter.notices.size(), 1);
        QVERIFY(f->ws.prompter.notices.front().startsWith("Update not opened|"));
        // Both passes type into the same patient, so there is exactly one row with that name.
        QCOMPARE(f->dm().database().scalar("SELECT COUNT(*) FROM PATFILE WHERE PLAST = 'UNSAVED'").toInt(),
                 1);
    }
};

QTEST_MAIN(TestLoginWindow)
#include "TestLoginWindow.moc"

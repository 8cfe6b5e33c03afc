#include "base/Errors.h"
#include "link/HttpClient.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/DemographicsPage.h"
#include "ui/FocusHighlighter.h"
#include "ui/NoticeDialog.h"
#include "ui/StatusPanel.h"
#include "ui/WindowPrompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A port on 127.0.0.1 that takes connections (the kernel completes them) and never answers.
class SilentPeer
{
public:
    SilentPeer()
    {
        // Binding to port 0 makes the kernel pick a free port, which getsockname reads back. If
        // any step fails, m_port stays 0.
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The socket listens but never accepts, so with a backlog of 4 the kernel completes
        // connections that then receive no data.
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_socket, 4) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> f;

    // Captions come back in the order of findChildren, which the layout test compares exactly,
    // including the odd spacing in two captions.
    QStringList sideBarCaptions()
    {
        QStringList captions;
        for (QPushButton* button : f->widget("sideBar")->findChildren<QPushButton*>())
            captions.append(button->text());
        return captions;
    }
    // Three saved patients; the list ends on the last one.
    void addThreePatients()
    {
        f->addPatient("ADAMS", "ANN");
        f->addPatient("BROWN", "BOB");
        f->addPatient("JONES", "JIM");
    }

private slots:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
    }
    void cleanup() { f.reset(); }

    void layoutAndScreenshot()
    {
        // The window must be frameless and exactly the form's fixed size.
        QCOMPARE(f->window->size(), QSize(TfRemoteForm::kWidth, TfRemoteForm::kHeight));
        QCOMPARE(f->window->windowTitle(), QString("CorvaneSystems Fieldpost"));
        QVERIFY(f->window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(sideBarCaptions(),
                 (QStringList{"Correct MSO", "New Order List", "Preliminary Order List", "Barcode Order",
                              " Send Final List", "Sample Bags", "Find", "Barcode Printer", "Report Printer",
                              "Proxy  Settings", "Help", "Close"}));
        // every command of the side bar can be pressed
        for (const char* name :
             {"btCorrect", "btNewBatch", "btOrders", "btOrderBC", "btSendBatch", "btSampleBag", "btFind",
              "brBarcode", "brPrinter", "btSettings", "btHelp", "btClose"})
            QVERIFY2(f->widget<QPushButton>(name)->isEnabled(), name);
        QVERIFY(!f->widget<QPushButton>("btnPrices")->isVisible());
        QVERIFY(!f->widget<QLabel>("WebURL")->isVisible());
        QCOMPARE(f->window->Notebook()->currentIndex(), 0);

        // panels over the page area
        QCOMPARE(f->widget("pSearch")->pos(), QPoint(120, 150));
        QWidget* proxy = f->widget("pnProxy");
        // The proxy panel is centred on the window: its position is half of the window size minus
        // the panel size in each direction.
        QCOMPARE(proxy->pos(), QPoint((TfRemoteForm::kWidth - proxy->width()) / 2,
                                      (TfRemoteForm::kHeight - proxy->height()) / 2));

        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        f->records().AddProcedure("CBC");
        QCOMPARE(f->widget<QTableView>("grProcs")->model()->rowCount(), 2);
        const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(f->window->grab().save(folder + "/main-window.png"));
    }

    void navigatorMovesThePageAndItsProcedures()
    {
        addThreePatients();
        f->records().AddProcedure("GLU");
        auto* procedures = f->widget<QTableView>("grProcs");
        QCOMPARE(f->line("eLast")->text(), QString("JONES"));
        QCOMPARE(procedures->model()->rowCount(), 1);
        // The last patient is shown, so "next" has nowhere to go.
        QVERIFY(!f->widget<QToolButton>("next")->isEnabled());

        f->click("first");
        QCOMPARE(f->line("eLast")->text(), QString("ADAMS"));
        QCOMPARE(f->line("eName")->text(), QString("ANN"));
        // The procedures grid follows the current patient: ADAMS has none, JONES has its GLU row.
        QCOMPARE(procedures->model()->rowCount(), 0);
        QVERIFY(!f->widget<QToolButton>("prior")->isEnabled());
        f->click("next");
        QCOMPARE(f->line("eLast")->text(), QString("BROWN"));
        f->click("last");
        QCOMPARE(f->line("eLast")->text(), QString("JONES"));
        QCOMPARE(procedures->model()->index(0, 0).data().toString(), QString("GLU"));
        // Column 2 shows the department taken from the catalogue for the procedure code.
        QCOMPARE(procedures->model()->index(0, 2).data().toString(), QString("CHEMISTRY"));
        f->click("prior");
        QCOMPARE(f->line("eLast")->text(), QString("BROWN"));

        // typing, then moving on, writes the typing
        const int brown = f->currentLabId();
        f->typeInto("eDR", "dr who");
        f->click("next");
        // The typed "dr who" is stored upper-cased when moving to the next record.
        QCOMPARE(f->stored("PHYSICIAN", brown).toString(), QString("DR WHO"));
    }

    void navigatorInsertAndDelete()
    {
        addThreePatients();
        f->click("insert");
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Insert);
        // A lab id is shown as soon as the insert begins, before anything is saved.
        QVERIFY(!f->widget<QLabel>("lbRLABID")->text().isEmpty());
        f->typeInto("eLast", "new");
        f->click("btSavePat");
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 4);

        // delete asks first; no keeps the patient
        const int labId = f->currentLabId();
        f->click("delete");
        // The prompter's yes/no queue is empty here, so the question is answered no and the
        // patient stays.
        QCOMPARE(f->ws.prompter.questions.size(), 1);
        // The question names the patient as "LAST, FIRST", hence the "NEW, " text.
        QVERIFY(f->ws.prompter.questions[0].contains("NEW, "));
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), 4);
        f->ws.prompter.yesNoAnswers.enqueue(true);
        f->click("delete");
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE where LABID=?", {labId}).toInt(), 0);
        // After the delete, the neighbouring record JONES becomes current.
        QCOMPARE(f->line("eLast")->text(), QString("JONES"));
    }

    // Rows cover both ways of starting an insert, the "+" button and the Insert key. They check
    // that leaving an untouched new record drops it (3 rows) and leaving a typed one saves it (4
    // rows).
    void navigatorLeavesANewRecordForItsNeighbour_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        // the new record sits after the last patient, whichever patient was shown before
        QTest::newRow("+ untouched, prior") << "+"
                                            << ""
                                            << "prior"
                                            << "JONES" << 3;
        QTest::newRow("+ typed, prior") << "+"
                                        << "NEW"
                                        << "prior"
                                        << "JONES" << 4;
        QTest::newRow("+ untouched, first") << "+"
                                            << ""
                                            << "first"
                                            << "ADAMS" << 3;
        // The saved record is the last one, so "last" shows NEW itself.
        QTest::newRow("+ typed, last") << "+"
                                       << "NEW"
                                       << "last"
                                       << "NEW" << 4;
        QTest::newRow("Insert untouched, prior") << "Insert"
                                                 << ""
                                                 << "prior"
                                                 << "JONES" << 3;
        QTest::newRow("Insert typed, prior") << "Insert"
                                             << "NEW"
                                             << "prior"
                                             << "JONES" << 4;
    }
    void navigatorLeavesANewRecordForItsNeighbour()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, move);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        addThreePatients();
        f->click("first");
        if (start == "+")
            f->click("insert");
        else
            QTest::keyRelease(f->line("eLast"), Qt::Key_Insert);
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Insert);
        if (!typed.isEmpty())
            f->typeInto("eLast", typed);
        f->click(move.toLatin1().constData());
        QCOMPARE(f->line("eLast")->text(), shown);
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Browse);
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE").toInt(), stored);
        // No row may be stored with an empty last name.
        QCOMPARE(f->dm().database().scalar("select count(*) from PATFILE where PLAST is null").toInt(), 0);
    }

    void searchPanelChoosesThePatient()
    {
        addThreePatients();
        f->click("first");
        f->click("btFind");
        QWidget* panel = f->widget("pSearch");
        QVERIFY(panel->isVisible());
        // The focus highlighter is switched off while the search panel is open and back on when it
        // closes.
        QVERIFY(!f->window->focusHighlighter().isEnabled());
        auto* grid = panel->findChild<QTableView*>();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Patient Name"));
        QCOMPARE(grid->model()->index(2, 1).data().toString(), QString("JONES, JIM"));
        QCOMPARE(grid->model()->index(2, 2).data().toString(), QString("03/04/1980"));

        // "jones" in lower case still finds JONES, so the search ignores case.
        f->typeInto("searchText", "jones", false);
        f->click("findNext");
        QCOMPARE(f->line("eLast")->text(), QString("JONES"));
        f->line("searchText")->setText("nobody");
        f->click("findNext");
        QCOMPARE(f->widget<QLabel>("searchResult")->text(), QString("Not found"));
        // A failed search leaves the current patient where it was.
        QCOMPARE(f->line("eLast")->text(), QString("JONES"));

        // clicking a row makes that patient current
        const QRect row = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(f->line("eLast")->text(), QString("BROWN"));

        f->click("btCloseSearch");
        QVERIFY(!panel->isVisible());
        QVERIFY(f->window->focusHighlighter().isEnabled());
        f->click("search");
        QVERIFY(panel->isVisible());
    }

    void pageButtonsSaveTypingFirst()
    {
        f->addPatient("DOE", "JANE");
        const int labId = f->currentLabId();
        // nothing typed: a page change writes nothing (a change made behind the window stays)
        f->dm().database().exec("update PATFILE set ROOM='12B' where LABID=?", {labId});
        f->click("btProcs");
        QCOMPARE(f->window->Notebook()->currentIndex(), 1);
        QCOMPARE(f->stored("ROOM", labId).toString(), QString("12B"));

        f->click("btDemo");
        f->typeInto("eLoc", "ward 3", false);
        f->click("btImport");
        QCOMPARE(f->window->Notebook()->currentIndex(), 2);
        // The typing is written, upper-cased, before the page moves on. The dataset is then back
        // in browse state.
        QCOMPARE(f->stored("LOCATION", labId).toString(), QString("WARD 3"));
        QCOMPARE(f->records().tbPats.state(), Dataset::State::Browse);
    }

    void closingSavesTyping()
    {
        f->addPatient("DOE", "JANE");
        const int labId = f->currentLabId();
        f->typeInto("eRoom", "7", false);
        // Clicking Label11 closes the window, and the unsaved room number is stored on the way.
        QTest::mouseClick(f->widget("Label11"), Qt::LeftButton);
        QVERIFY(!f->window->isVisible());
        QCOMPARE(f->stored("ROOM", labId).toString(), QString("7"));
    }

    void titleClickWritesTheOrderDocument()
    {
        f->addPatient("DOE", "JANE");
        f->records().AddProcedure("GLU");
        QTest::mouseClick(f->widget("Label1"), Qt::LeftButton);
        // The order document is written into the workstation folder that the fixture provides.
        QVERIFY(QFile::exists(f->ws.filePath("ORDER.XML")));
    }

    void proxyPanelStoresWhatItShows()
    {
        Settings& settings = f->dm().settings();
        settings.PutSetting("PROXY.SERVER", "proxy.site.local");
        settings.PutSetting("PROXY.PASS", "s3cret");
        QWidget* panel = f->widget("pnProxy");
        f->click("btSettings");
        QVERIFY(panel->isVisible());
        QCOMPARE(f->line("eServer")->text(), QString("proxy.site.local"));
        // With no port stored, the panel shows 8080.
        QCOMPARE(f->line("ePort")->text(), QString("8080"));
        QLineEdit* password = f->line("ePass");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The six mask characters match the six characters of the stored password.
        QCOMPARE(password->displayText(), QString("xxxxxx"));
        f->widget<QCheckBox>("cbShow")->click();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);

        // "abc" is not a port, so 8080 is stored instead.
        f->line("ePort")->setText("abc");
        f->line("eUsername")->setText("clinic");
        f->widget<QCheckBox>("cbProxy")->click();
        f->click("btnCloseProxy");
        QVERIFY(!panel->isVisible());
        QCOMPARE(settings.GetSetting("PROXY.PORT"), QString("8080"));
        QCOMPARE(settings.GetSetting("PROXY.USER"), QString("clinic"));
        QCOMPARE(settings.GetSetting("PROXY.USE"), QString("T"));
        QCOMPARE(settings.GetSetting("PROXY.SHOW"), QString("T"));
        // Closing the panel applies the proxy to the web client at once, not only to the settings.
        QVERIFY(f->dm().link().web2().proxy().has_value());
        QCOMPARE(f->dm().link().web2().proxy()->host, QString("proxy.site.local"));

        // opening again shows the stored values, the password in clear as chosen
        f->click("btSettings");
        QCOMPARE(f->line("eUsername")->text(), QString("clinic"));
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        // btSettings toggles the panel, so a second click hides it.
        f->click("btSettings");
        QVERIFY(!panel->isVisible());
    }

    void logoDoubleClickWithoutPassKey()
    {
        // the pass key prompt answered with a key the workstation has not got
        const auto answerWrongKey = [] {
            // The zero-delay timer runs inside the pass-key prompt's modal loop, which the
            // double-click opens. It types a key and confirms with Return.
            QTimer::singleShot(0, [] {
                QWidget* prompt = QApplication::activeModalWidget();
                QVERIFY(prompt);
                auto* entry = prompt->findChild<QLineEdit*>();
                QTest::keyClicks(entry, "WRONG");
                QTest::keyClick(entry, Qt::Key_Return);
            });
        };
        QWidget* logo = f->widget("LMDNImage1");
        answerWrongKey();
        QTest::mouseDClick(logo, Qt::LeftButton);
        // A wrong key still toggles the WebURL label, without any notice, and Panel2 stays hidden.
        QVERIFY(f->widget("WebURL")->isVisible());
        QVERIFY(f->ws.prompter.notices.isEmpty());
        QVERIFY(!f->widget("Panel2")->isVisible());
        answerWrongKey();
        QTest::mouseDClick(logo, Qt::LeftButton);
        QVERIFY(!f->widget("WebURL")->isVisible());
        QVERIFY(!f->widget("Panel2")->isVisible());
    }

    void statusPanelClockAndLine()
    {
        StatusPanel* panel = f->window->ComPanel();
        QVERIFY(!panel->isVisible());
        panel->ShowStatus("Updating procedures");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->comStatus(), QString("Updating procedures"));
        // The first clock text comes from the fixture clock's starting time, shown in 12-hour
        // form.
        QCOMPARE(panel->clockText(), QString("Saturday, March/04/2023 10:39:59 am"));
        f->ws.clock.set(QDateTime(QDate(2023, 3, 4), QTime(14, 5, 1)));
        // The panel refreshes the clock by itself: 14:05:01 appears as 02:05:01 pm within two
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(panel->clockText(), QString("Saturday, March/04/2023 02:05:01 pm"), 2000);
        panel->setComStatus("Updating departments");
        QCOMPARE(panel->comStatus(), QString("Updating departments"));
        panel->HideStatus();
        QVERIFY(!panel->isVisible());
    }

    void requestWaitRepaintsTheStatusPanel()
    {
        // a peer that takes the connection and never answers: the request waits out its time-out
        SilentPeer silent;
        QVERIFY(silent.port() > 0);
        StatusPanel* panel = f->window->ComPanel();
        panel->ShowStatus("Connecting");
        // The clock moves after ShowStatus, so the new text can only appear if the panel repaints
        // during the wait.
        f->ws.clock.set(QDateTime(QDate(2023, 3, 4), QTime(9, 0, 0)));
        HttpRequest request;
        // The 1500 ms time-out bounds how long the test waits on the silent peer.
        f->dm().link().web2().setTimeoutMs(1500);
        const HttpResult result = f->dm().link().web2().send(
            HttpMethod::Get, QString("https://127.0.0.1:%1/ack").arg(silent.port()), request);
        QVERIFY(!result.ok);
        QCOMPARE(panel->clockText(), QString("Saturday, March/04/2023 09:00:00 am"));
        panel->HideStatus();
    }

    void noticeDialogShowsInstructionAndContent()
    {
        WindowPrompter prompter;
        prompter.setParentWindow(f->window.get());
        QString title, instruction, content;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<NoticeDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            instruction = dialog->findChild<QLabel*>("instruction")->text();
            content = dialog->findChild<QLabel*>("content")->text();
            dialog->close();
        });
        // The content is passed through unchanged, including characters that look like markup.
        prompter.ShowNotice("Server unreachable", "Check Internet Connection <b>");
        // The dialog sets its own title and ignores the notice text.
        QCOMPARE(title, QString("Zodavo Ruzaduz"));
        QCOMPARE(instruction, QString("Server unreachable"));
        QCOMPARE(content, QString("Check Internet Connection <b>"));
    }

    // A failure of the link keeps the notice's own words and names its reason below them.
    void linkNoticeShowsItsReason()
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // Binding to port 0, reading the port and closing the socket leaves a loopback port with
        // no listener, so connecting to it is refused.
        QCOMPARE(::bind(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
        QCOMPARE(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        ::close(socket);
        const int refusing = ntohs(address.sin_port);
        f->dm().settings().PutSetting("WEB.DNS",
                                      QString("https://127.0.0.1:%1/servers_dns_emp.ini").arg(refusing));
        // The query first needs the server list from WEB.DNS, which fails, so the notice carries
        // that reason.
        f->dm().link().RemoteQuery("SELECT 1 FROM RDB$DATABASE");
        const QString notice = f->ws.prompter.notices.value(0);
        const QString reason = QString("The server list cannot be fetched: The server 127.0.0.1:%1 cannot be "
                                       "reached: Connection refused.")
                                   .arg(refusing);
        // The reason follows the notice's own text after a newline, inside the "title|text" form.
        QCOMPARE(notice, "Server unreachable|Check Internet Connection\n" + reason);

        WindowPrompter prompter;
        prompter.setParentWindow(f->window.get());
        QString content;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<NoticeDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            content = dialog->findChild<QLabel*>("content")->text();
            const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(dialog->grab().save(folder + "/notice-reason.png"));
            dialog->close();
        });
        // section(u'|', 1) takes the text after the "|" separator, which is what the dialog shows
        // as content.
        prompter.ShowNotice("Server unreachable", notice.section(u'|', 1));
        QCOMPARE(content, "Check Internet Connection\n" + reason);
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"

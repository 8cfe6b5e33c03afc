/*
 * Tests for the help viewer and the notice page, using a local web server built from QTcpServer.
 * DocumentServer answers each request with a small HTML page whose title is the requested path. It
 * also records every path asked for, so a test can tell which documents were actually fetched.
 * Each test waits on the web view's loadFinished signal or on the page title, because loading runs
 * asynchronously in the event loop.
 */
#include "store/Settings.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/NoticePageWindow.h"
#include "ui/TfHelp.h"
#include "ui/WebEngineSetup.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>

namespace {
// Joins "/../screenshots" to FIELDPOST_TEST_DATA, which names a sibling of the test data folder.
// It creates the folder first, so the later grab().save calls have somewhere to write.
QString screenshotFolder()
{
    const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
    QDir().mkpath(folder);
    return folder;
}

// A web server on 127.0.0.1 that answers every path with a page titled by the path, and keeps
// the paths asked for.
class DocumentServer : public QObject
{
public:
    DocumentServer()
    {
        // Listening with no port lets the system choose a free one; url() reads it back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            // Each readyRead is treated as a whole request. From a request line such as "GET
            // /courier.html HTTP/1.1", the second space-separated word is the path.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QList<QByteArray> words = socket->readAll().split(' ');
                const QByteArray path = words.value(1);
                paths.append(QString::fromLatin1(path));
                // The path is both the page title and the heading, so a test can check the loaded
                // document through the view's title().
                const QByteArray body = "<html><head><title>" + path + "</title></head><body><h1>Document " +
                                        path + "</h1><p>Specimen handling and collection.</p></body></html>";
                // Content-Length and "Connection: close" tell the browser where the body ends, so
                // the page finishes loading even though the socket is closed right after writing.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QStringList paths;

private:
    QTcpServer m_server;
};
} // namespace

// The help viewer: entries of HELP.URL, a click that opens the entry's own document from a local
// web server, and the "Help" command of the main window; the notice page's window.
class TestHelpViewer : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls a static initMain before it constructs the application object, so the web
    // engine is prepared before it starts.
    static void initMain() { WebEngineSetup::prepare(); }

private slots:
    void clickOpensTheEntrysDocument()
    {
        DocumentServer server;
        const QString text = QStringLiteral("1=Specimen Collection|%1\r\n2=Refused|file:///etc/passwd\r\n"
                                            "3=Courier Schedule|%2\r\n4=No address\r\n")
                                 .arg(server.url("/collection.html"), server.url("/courier.html"));
        // Of the four lines, the file: address and the line with no address produce no entry,
        // which leaves 2 entries. The courier line becomes entry 2.
        TfHelp help(text);
        help.resize(1000, 600);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.entries().size(), 2);
        auto* second = help.findChild<QPushButton*>("lb2");
        QVERIFY(second);
        QCOMPARE(second->text(), QStringLiteral("Courier Schedule"));
        // The label starts where the 40-wide icon ends: icon x 10 + width 40 = label x 50.
        QCOMPARE(second->pos(), QPoint(50, 60));
        QCOMPARE(help.findChild<QWidget*>("i2")->geometry(), QRect(10, 50, 40, 40));

        QSignalSpy loaded(help.wb(), &QWebEngineView::loadFinished);
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(server.paths.contains("/courier.html"));
        QCOMPARE(help.wb()->url().toString(), server.url("/courier.html"));
        QTRY_COMPARE(help.wb()->title(), QStringLiteral("/courier.html"));
        QTest::qWait(300);
        // The short wait lets the page paint before the window is grabbed.
        QVERIFY(help.grab().save(screenshotFolder() + "/help.png"));

        // the last document stays between openings
        help.hide();
        help.show();
        QCOMPARE(help.wb()->url().toString(), server.url("/courier.html"));
        // The first entry's document was never requested, so only the clicked entry loads
        // anything.
        QVERIFY(!server.paths.contains("/collection.html"));
    }

    void helpCommandOfTheMainWindow()
    {
        MainWindowFixture f;
        QVERIFY(f.activated);
        bool shown = false;
        // The zero-delay timer fires inside the modal loop that f.click starts. If the active
        // modal is not a TfHelp, it is closed anyway so that the click can return.
        QTimer::singleShot(0, [&shown] {
            auto* help = qobject_cast<TfHelp*>(QApplication::activeModalWidget());
            shown = help != nullptr;
            if (help)
                QTest::mouseClick(help->findChild<QPushButton*>("btClose"), Qt::LeftButton);
            else if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
        });
        f.click("btHelp");
        QVERIFY(shown);
    }

    // The notice page opens in the workstation's own bare window at (10, 10), 800 x 640, in
    // front with the focus; a second notice reuses that window.
    void noticePageInItsOwnWindow()
    {
        DocumentServer server;
        MainWindowFixture f;
        QVERIFY(f.activated);
        f.window->OpenBrowserWindow(server.url("/notice.html"));
        NoticePageWindow* notice = f.window->noticePage();
        // The notice page must be a top-level window of its own, not a child of the main window.
        QVERIFY(notice && notice->isVisible() && notice->isWindow());
        QCOMPARE(notice->frameGeometry().topLeft(), QPoint(10, 10));
        QCOMPARE(notice->size(), QSize(800, 640));
        QVERIFY(notice->findChildren<QMenuBar*>().isEmpty() && notice->findChildren<QToolBar*>().isEmpty() &&
                notice->findChildren<QStatusBar*>().isEmpty());
        // The title is the requested path, so this proves the server's page arrived. It is waited
        // for because loading is asynchronous.
        QTRY_COMPARE_WITH_TIMEOUT(notice->windowTitle(), QStringLiteral("/notice.html"), 20000);
        QTRY_COMPARE(QApplication::activeWindow(), notice);
        QVERIFY(server.paths.contains("/notice.html"));
        QTest::qWait(300);
        QVERIFY(notice->grab().save(screenshotFolder() + "/notice-page.png"));

        notice->resize(600, 400);
        // Bringing the main window forward first shows that a second notice raises the reused
        // window and gives it focus again.
        f.window->activateWindow();
        f.window->OpenBrowserWindow(server.url("/second.html"));
        QCOMPARE(f.window->noticePage(), notice);
        QTRY_COMPARE_WITH_TIMEOUT(notice->windowTitle(), QStringLiteral("/second.html"), 20000);
        QTRY_COMPARE(QApplication::activeWindow(), notice);
    }
};

QTEST_MAIN(TestHelpViewer)
#include "TestHelpViewer.moc"

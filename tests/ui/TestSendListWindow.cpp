/*
 * Tests sending and clearing the order list from the side bar, against a labsim server and the
 * test CUPS capture. init points WEB.DNS and the CA file at labsim, applies the CA file to both
 * web clients, gives each test its own workstation number, clears LABELS and sends reports to
 * LABELS-Z. The send test records the status panel and the button from inside the web client's
 * wait hook. It then checks the posted notice, the emptied patient list, the stored ORDERID and
 * one bag label, and saves a screenshot with the notice drawn on top.
 */
#include "base/AnsiText.h"
#include "link/LinkSettings.h"
#include "tests/link/LinkFixture.h"
#include "tests/print/CupsCapture.h"
#include "tests/support/TestData.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/NoticeDialog.h"
#include "ui/StatusPanel.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

class TestSendListWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> f;

    // The scripted prompter: queued answers reply to questions, and its lists record each message,
    // question and notice shown.
    ScriptedPrompter& person() { return f->ws.prompter; }
    QPushButton* button(const char* name) { return f->widget<QPushButton>(name); }

    // The window with its prompts and notices, as the person sees them after the send.
    static QImage withNotice(QWidget* window, const QString& notice)
    {
        // A notice is split at its first '|' into title and body.
        NoticeDialog dialog(notice.section(u'|', 0, 0), notice.section(u'|', 1), window);
        dialog.adjustSize();
        QImage picture = window->grab().toImage();
        QPainter painter(&picture);
        // Centres the dialog's image on the window grab.
        const QRect area(
            QPoint((picture.width() - dialog.width()) / 2, (picture.height() - dialog.height()) / 2),
            dialog.size());
        painter.drawPixmap(area.topLeft(), dialog.grab());
        painter.setPen(QColor(0x1f, 0x4e, 0x8c));
        // adjusted(-1, -1, 0, 0) with a one-pixel pen draws the frame just outside the dialog on
        // all four sides.
        painter.drawRect(area.adjusted(-1, -1, 0, 0));
        return picture;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_LABSIM();
        REQUIRE_TEST_CUPS();
    }

    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->activated);
        Settings& settings = f->dm().settings();
        settings.PutSetting("WEB.DNS", Labsim::listUrl());
        settings.PutSetting("WEB.CAFILE", Labsim::caFile());
        LinkSettings::applyCaFile(settings, f->dm().programFolder(), f->dm().link().web2());
        LinkSettings::applyCaFile(settings, f->dm().programFolder(), f->dm().link().download().client());
        // remote numbers no other test of the run gives: labsim keeps every list it received
        static int serial = 0;
        settings.PutSetting("WORKSTATION.NUMBER",
                            QString::number(QCoreApplication::applicationPid() * 10 + ++serial));
        CupsCapture::clear("LABELS");
        // the final list goes to its own queue, so LABELS holds only the bag labels
        settings.PutSetting("REPORT.PRINTER", "LABELS-Z");
    }
    void cleanup() { f.reset(); }

    void sendFinalListFromTheSideBar()
    {
        f->addPatient("SMITH", "JOHN");
        f->records().AddProcedure("GLU");
        const QString orderId = f->records().tbPats.text("RLABID");
        // Two yes answers for the two confirmations the send asks for.
        person().yesNoAnswers.enqueue(true);
        person().yesNoAnswers.enqueue(true);

        QPushButton* send = button("btSendBatch");
        StatusPanel* panel = f->window->ComPanel();
        QStringList whileSending;
        // The hook runs while the web client waits, so it sees the window in mid-send; duplicates
        // are removed before comparing.
        f->dm().link().web2().setWaitHook([&] {
            whileSending << QStringLiteral("%1 %2 %3")
                                .arg(panel->isVisible() ? "panel" : "no panel",
                                     send->isEnabled() ? "enabled" : "disabled", panel->comStatus());
        });
        QTest::mouseClick(send, Qt::LeftButton);

        QVERIFY2(!whileSending.isEmpty(), qPrintable(person().notices.join(u'\n')));
        whileSending.removeDuplicates();
        QCOMPARE(whileSending, QStringList{"panel disabled Sending Patients Orders..."});
        QVERIFY(!panel->isVisible());
        QVERIFY(send->isEnabled());
        const QString posted = person().notices.value(0);
        QVERIFY2(posted.startsWith("Order Posted - |Confirmation ID : "), qPrintable(posted));
        // After a successful send no patients remain, and ORDERID holds the sent patient's RLABID.
        QCOMPARE(f->records().tbPats.recordCount(), 0);
        QCOMPARE(f->dm().settings().GetSetting("ORDERID"), orderId);
        const QList<QByteArray> bags = CupsCapture::take("LABELS", 1);
        QCOMPARE(bags.size(), 1);
        QVERIFY(bags.front().contains("ORDER:" + orderId.toLatin1()));

        const QString folder = QString::fromLocal8Bit(qgetenv("FIELDPOST_TEST_DATA")) + "/../screenshots";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(withNotice(f->window.get(), posted).save(folder + "/sent.png"));
    }

    void newOrderListFromTheSideBar()
    {
        QTest::mouseClick(button("btNewBatch"), Qt::LeftButton);
        // With no data, Clear shows a message and asks nothing.
        QCOMPARE(person().messages, QStringList{"Information|NO DATA TO BE CLEARED"});
        QVERIFY(person().questions.isEmpty());

        f->addPatient("SMITH", "JOHN");
        // One yes answers the confirmation, after which the patients and the procedures grid are
        // empty.
        person().yesNoAnswers.enqueue(true);
        QTest::mouseClick(button("btNewBatch"), Qt::LeftButton);
        QCOMPARE(person().questions, QStringList{"Confirm|ALL DATA WILL BE CLEARED!!!"});
        QCOMPARE(f->records().tbPats.recordCount(), 0);
        QCOMPARE(f->widget<QTableView>("grProcs")->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestSendListWindow)
#include "TestSendListWindow.moc"

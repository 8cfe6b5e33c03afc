/*
 * Tests SendFinalList: two yes/no confirmations and a bag count come from a ScriptedPrompter, the
 * list is posted to labsim and its confirmation checked. On success the sent patients are cleared
 * and the final list and bag labels are printed; on failure the list stays and the barcode sheet
 * is offered. One TempWorkstation serves the case. Before each test, init clears the list, the
 * order files, the pending setting and every recorder. useServer chooses labsim's fault switch,
 * and the recorders together with CupsCapture capture what the sender showed and printed.
 */
#include "base/AnsiText.h"
#include "base/MemoryTable.h"
#include "orders/OrderSubmission.h"
#include "tests/link/LinkFixture.h"
#include "tests/orders/OrderFixtures.h"
#include "tests/orders/SendRecorders.h"
#include "tests/print/CupsCapture.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

using namespace OrderFixtures;

namespace {
// The print queue that CupsCapture reads bag label jobs from.
const QString kQueue = QStringLiteral("LABELS");
// Setting that holds the id of a list that was posted but not yet confirmed; it is empty when
// nothing is pending.
const QString kPending = QString::fromLatin1(OrderSubmission::kPendingSetting);

// Order identifiers no other test program of the run uses: labsim keeps every list it received.
QString uniqueRemoteNumber()
{
    // The process id in base 36 plus a serial padded to four digits. For example, pid 2415 gives
    // S1V3N0001 and then S1V3N0002, so ids differ between processes and within one.
    static int serial = 0;
    return QStringLiteral("S%1N%2")
        .arg(QString::number(QCoreApplication::applicationPid(), 36).toUpper())
        .arg(++serial, 4, 10, QChar(u'0'));
}
} // namespace

class TestFinalListSend : public QObject
{
    Q_OBJECT
    TempWorkstation ws;
    TDM* dm = nullptr;
    RecordedPrintouts printouts;
    RecordedProgress progress;

    Database& db() { return dm->database(); }
    ScriptedPrompter& person() { return ws.prompter; }

    // The service behind a fault switch of labsim ("" for none), as the only server of the list.
    void useServer(const QString& fault)
    {
        // Labsim::server gives the base address and service path for that fault. The file lists
        // that service as the only server (MAXADDR=1) and is encoded as ANSI text.
        const auto [back, path] = Labsim::server(fault);
        TestData::writeFile(
            ws.filePath("servers_dns_emp.ini"),
            AnsiText::encode(QStringLiteral("[INIT]\r\nMAXADDR=1\r\n[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n")
                                 .arg(back, path)));
    }

    // A patient the order document carries, with its new remote number.
    QString addSendable(int labId, const QStringList& codes = {"GLU", "CBC"})
    {
        // Returns the remote number. The tests expect an order to take its id from the last sent
        // patient's remote number.
        const QString rlabid = uniqueRemoteNumber();
        addPatient(db(), labId,
                   {{"PLAST", "DOE"}, {"PNAME", QStringLiteral("P%1").arg(labId)}, {"RLABID", rlabid}},
                   codes);
        return rlabid;
    }
    // Closing and reopening makes the data module's patient table see patients that were inserted
    // straight into the database.
    void reopenList()
    {
        dm->records().close();
        dm->records().open();
    }

    // Queues the yes/no answers and one text answer before calling SendFinalList; nullopt stands
    // for a cancelled bag question. The defaults confirm both questions and cancel the bag count.
    FinalListSender::Outcome send(QList<bool> answers = {true, true},
                                  std::optional<QString> bags = std::nullopt)
    {
        person().yesNoAnswers.clear();
        for (bool answer : answers)
            person().yesNoAnswers.enqueue(answer);
        person().textAnswers.clear();
        person().textAnswers.enqueue(bags);
        return dm->SendFinalList(progress, person(), printouts);
    }

    int patientsOnList() { return db().scalar("SELECT COUNT(*) FROM PATFILE").toInt(); }

    // One figure from the laboratory's database, asked through the workstation's own link.
    int atLaboratory(const QString& sql)
    {
        // The link is pointed back at a working server first, because a test may have left a fault
        // switch set. The first integer of the answer is returned, and an unanswered query ends
        // the whole run.
        useServer({});
        dm->link().RemoteQuery(sql);
        if (!dm->link().RemoteOk())
            qFatal("labsim did not answer %s", qPrintable(sql));
        return int(dm->link().vt().integer(0));
    }
    int ordersAtLaboratory(const QString& orderId)
    {
        return atLaboratory(
            QStringLiteral("SELECT COUNT(*) FROM WEB_REMOTE_ORDERS WHERE ORDER_ID='%1'").arg(orderId));
    }
    int patientsAtLaboratory(const QString& rlabid)
    {
        return atLaboratory(QStringLiteral("SELECT COUNT(*) FROM PATFILE WHERE EXLABID='%1'").arg(rlabid));
    }

    QByteArray file(const QString& name) { return TestData::readFile(ws.filePath(name)); }

private slots:
    void initTestCase()
    {
        // The case needs both labsim and the test print queue before the workstation is started.
        REQUIRE_LABSIM();
        REQUIRE_TEST_CUPS();
        Settings& settings = ws.start().settings();
        settings.PutSetting("WEB.DNS", Labsim::listUrl());
        settings.PutSetting("WEB.CAFILE", Labsim::caFile());
        settings.PutSetting("USER.ACCOUNT", "1000");
        settings.PutSetting("USER.NAME", "DEMO CLINIC");
        // the link reads its CA file when it is made
        dm = &ws.start();
        // One department plus GLU and CBC procedures in it, so the codes the fixtures use exist in
        // the catalogue.
        db().executeProcedure("DEPT_UPDATE", {10, "CHEMISTRY", "CH"});
        for (const char* code : {"GLU", "CBC"})
            db().exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES (?, ?, 10)",
                      {code, code});
        // Requests to labsim give up after 5000 ms.
        dm->link().setTimeoutMs(5000);
    }

    void init()
    {
        clearList(db());
        reopenList();
        for (const char* name : {"ORDER.XML", "ORDER_SENT.XML", "LASTORDER.TXT", "Last.xml", "ERROR_DNS.INI"})
            QFile::remove(ws.filePath(QString::fromLatin1(name)));
        // No pending post and a sentinel ORDERID, so a test can check whether the send changed
        // either one.
        dm->settings().PutSetting(kPending, "");
        dm->settings().PutSetting("ORDERID", "PREVIOUS");
        dm->settings().PutSetting("WEB.DNS", Labsim::listUrl());
        useServer({});
        person().notices.clear();
        person().questions.clear();
        printouts.calls.clear();
        progress.calls.clear();
        CupsCapture::clear(kQueue);
    }

    // A No, a bag count of 0 or less, or one that is not a number: nothing is sent or shown.
    void declinedSendDoesNothing_data()
    {
        // Both questions must be answered Yes and the bag count must parse as a number above 0; 0,
        // -2 and "two" each stop the send.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("bags");
        QTest::newRow("first question No") << QList<bool>{false} << "";
        QTest::newRow("second question No") << QList<bool>{true, false} << "";
        QTest::newRow("no bags") << QList<bool>{true, true} << "0";
        QTest::newRow("bags negative") << QList<bool>{true, true} << "-2";
        QTest::newRow("bags not a number") << QList<bool>{true, true} << "two";
    }
    void declinedSendDoesNothing()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QString, bags);
        addSendable(1);
        reopenList();
        const FinalListSender::Outcome outcome = send(answers, bags);
        // attempted stays false: the send stops before progress starts, so nothing is shown,
        // printed or written.
        QVERIFY(!outcome.attempted);
        QVERIFY(person().notices.isEmpty());
        QVERIFY(printouts.calls.isEmpty());
        QVERIFY(progress.calls.isEmpty());
        QVERIFY(!QFile::exists(ws.filePath("ORDER.XML")));
        QCOMPARE(patientsOnList(), 1);
    }

    // Every way a send can fail keeps the list, offers the barcode sheet and leaves no order.
    void failedSendKeepsTheList_data()
    {
        QTest::addColumn<QString>("patients");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("posted");
        // The rows cover stopping before the post (no patient with procedures, a last patient
        // without a remote number), an unreachable server, and failures after the post. posted
        // says whether ORDER_SENT.XML should exist and whether the pending setting should hold the
        // order id.
        QTest::newRow("no exportable patient") << "none"
                                               << "" << QStringList{"Cancel List Send|OrderID:0000"} << false;
        QTest::newRow("last patient without remote number")
            << "no remote number"
            << "" << QStringList{"Cancel List Send|OrderID:"} << false;
        QTest::newRow("no server answers")
            << "sendable"
            << "dead" << QStringList{"Server unreachable|Check Internet Connection"} << false;
        QTest::newRow("post fails") << "sendable"
                                    << "status500" << QStringList{"Connection Fail|Try later"} << true;
        QTest::newRow("confirmation query fails")
            << "sendable"
            << "selectfail" << QStringList{"Connection Fail|Try later"} << true;
        QTest::newRow("confirmation number exactly 100") << "sendable"
                                                         << "confirm100" << QStringList{} << true;
        QTest::newRow("accepted, not confirmed") << "sendable"
                                                 << "unconfirmed" << QStringList{} << true;
    }
    void failedSendKeepsTheList()
    {
        QFETCH(QString, patients);
        QFETCH(QString, fault);
        QFETCH(QStringList, notices);
        QFETCH(bool, posted);
        QString orderId;
        if (patients == "none")
            addPatient(db(), 1, {{"PLAST", "NOPROC"}, {"PNAME", "X"}, {"RLABID", "R1"}});
        else
            orderId = addSendable(1);
        if (patients == "no remote number")
            addPatient(db(), 2, {{"PLAST", "DOE"}, {"PNAME", "J"}, {"RLABID", ""}}, {"GLU"});
        reopenList();
        // The dead case writes a server list that names an unreachable service and points WEB.DNS
        // there as well, so neither address answers.
        if (fault == "dead") {
            const auto [back, path] = Labsim::deadServer();
            TestData::writeFile(
                ws.filePath("servers_dns_emp.ini"),
                AnsiText::encode(QStringLiteral("[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n").arg(back, path)));
            dm->settings().PutSetting("WEB.DNS", back + "/servers_dns_emp.ini");
        } else {
            useServer(fault);
        }

        const FinalListSender::Outcome outcome = send();
        QVERIFY(outcome.attempted);
        QVERIFY(!outcome.sent);
        QCOMPARE(person().noticeHeadlines(), notices);
        // Every failure offers the barcode sheet and reports progress started, exchange ended and
        // ended, in that order.
        QCOMPARE(printouts.calls, QStringList{"barcode sheet"});
        QCOMPARE(progress.calls,
                 QStringList({"started|Sending Patients Orders...", "exchange ended", "ended"}));
        // OrderId falls back to 0000 and ORDERID keeps PREVIOUS: a failed send records no order.
        QCOMPARE(dm->OrderId, QString("0000"));
        QVERIFY(dm->ConfirmationText.isEmpty());
        QCOMPARE(dm->settings().GetSetting("ORDERID"), QString("PREVIOUS"));
        QCOMPARE(patientsOnList(), patients == "no remote number" ? 2 : 1);
        QCOMPARE(QFile::exists(ws.filePath("ORDER_SENT.XML")), posted);
        // After a post the order stays pending under its id, so a later send can first ask the
        // laboratory for it.
        QCOMPARE(dm->settings().GetSetting(kPending), posted ? orderId : QString());
        QVERIFY(CupsCapture::take(kQueue, 0).isEmpty());
    }

    // The confirmed list leaves the workstation; patients the document did not hold stay.
    void confirmedSendClearsOnlyTheSentPatients()
    {
        // Patients 1 and 4 can be sent. Patient 2 has no procedures and patient 3 has an empty
        // name, so only 1 and 4 go into the document while 2 and 3 stay.
        const QString first = addSendable(1);
        addPatient(db(), 2, {{"PLAST", "NOPROC"}, {"PNAME", "X"}, {"RLABID", "R2"}});
        addMessage(db(), 2, "KEPT TEXT");
        addPatient(db(), 3, {{"PLAST", ""}, {"PNAME", ""}, {"RLABID", "R3"}}, {"GLU"});
        const QString last = addSendable(4, {"CBC"});
        addMessage(db(), 4, "SENT TEXT");
        reopenList();

        // Asks for two bag labels.
        const FinalListSender::Outcome outcome = send({true, true}, "2");
        QVERIFY(outcome.sent);
        // The order id is the remote number of the last patient sent.
        QCOMPARE(outcome.orderId, last);
        // A confirmation above 100 counts as confirmed; exactly 100 fails, as the confirm100 row
        // shows.
        QVERIFY(outcome.confirmation > 100);
        const QString confirmation = QStringLiteral("Confirmation ID : %1").arg(outcome.confirmation);
        QCOMPARE(person().notices.size(), 2);
        QCOMPARE(person().notices[0], "Order Posted - |" + confirmation);
        QVERIFY2(person().notices[1].startsWith("Patients Kept|2 patient(s) stay on the list"),
                 qPrintable(person().notices[1]));
        QCOMPARE(printouts.calls, QStringList{"final list|" + last + "|" + confirmation});
        QCOMPARE(dm->settings().GetSetting("ORDERID"), last);
        QCOMPARE(dm->settings().GetSetting(kPending), QString());
        QCOMPARE(dm->OrderId, QString("0000"));

        // the kept patients keep their procedures and texts; the sent ones are gone whole
        QCOMPARE(db().scalar("SELECT LIST(LABID) FROM (SELECT LABID FROM PATFILE ORDER BY LABID)").toString(),
                 QString("2,3"));
        // One PATFILEDAILY row is left: patient 3's GLU, since patient 2 had no procedures.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM PATFILEDAILY").toInt(), 1);
        QCOMPARE(db().scalar("SELECT LIST(MESS) FROM MESSAGES").toString(), QString("KEPT TEXT"));
        QCOMPARE(dm->records().tbPats.recordCount(), 2);

        // the final list is made of what the laboratory received
        MemoryTable snapshot;
        snapshot.loadFromFile(ws.filePath("Last.xml"));
        QStringList snapshotIds;
        for (bool more = snapshot.first(); more; more = snapshot.next())
            snapshotIds << snapshot.text("LABID");
        // Last.xml has one row per procedure sent: patient 1 with GLU and CBC, and patient 4 with
        // CBC, so LABID 1 appears twice.
        QCOMPARE(snapshotIds, QStringList({"1", "1", "4"}));

        // the document as sent, line by line with CR LF, and the laboratory's answer
        const QByteArray sent = file("ORDER_SENT.XML");
        QVERIFY(sent.endsWith("\r\n"));
        // Every line feed belongs to a CR LF pair.
        QCOMPARE(sent.count("\r\n"), sent.count('\n'));
        QVERIFY(sent.contains("RLABID='" + first.toLatin1() + "'"));
        // LASTORDER.TXT holds labsim's answer, which counts the 2 patients received.
        QVERIFY(file("LASTORDER.TXT").startsWith("ORDER " + last.toLatin1() + " RECEIVED\r\nPATIENTS 2\r\n"));

        // Exactly two label jobs reached the queue, and each names the order.
        const QList<QByteArray> bags = CupsCapture::take(kQueue, 2);
        QCOMPARE(bags.size(), 2);
        for (const QByteArray& bag : bags)
            QVERIFY(bag.contains("\"ORDER:" + last.toLatin1() + "\""));
        // The laboratory holds the order exactly once.
        QCOMPARE(ordersAtLaboratory(last), 1);
    }

    // Cancelling the bag question keeps its preset: one bag label.
    void cancelledBagQuestionPrintsOneLabel()
    {
        const QString orderId = addSendable(1);
        reopenList();
        QVERIFY(send().sent);
        // The prompter records each question as headline|text, in the order the questions were
        // asked.
        QCOMPARE(person().questions,
                 QStringList({"Confirm|Send Patients Order List to TAVO\r\nALL DATA WILL BE CLEARED!!!",
                              "Warning|CONFIRM\r\nSend this list to TAVO\r\nALL DATA WILL BE CLEARED!!!",
                              "Barcodes for Sample Bags|Number of Sample Bags"}));
        const QList<QByteArray> bags = CupsCapture::take(kQueue, 1);
        QCOMPARE(bags.size(), 1);
        QVERIFY(bags.front().contains("\"ORDER:" + orderId.toLatin1() + "\""));
        QCOMPARE(patientsOnList(), 0);
    }

    // A list posted without a confirmation seen: the next send asks for that list first and
    // posts only when the laboratory does not hold it, so the laboratory has it once.
    void retryAfterAnUnconfirmedPost_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("sentOnRetry");
        QTest::addColumn<bool>("postedAgain");
        // A failed confirmation query or a lost answer leaves the list at the laboratory, so the
        // retry confirms without posting. A refused post leaves nothing there, so the retry posts.
        // A held list with confirmation 100 stays unconfirmed.
        QTest::newRow("confirmation query failed") << "selectfail" << true << false;
        QTest::newRow("answer of the post lost") << "orderlost" << true << false;
        QTest::newRow("post refused") << "status500" << true << true;
        QTest::newRow("held, not confirmed") << "confirm100" << false << false;
    }
    void retryAfterAnUnconfirmedPost()
    {
        QFETCH(QString, fault);
        QFETCH(bool, sentOnRetry);
        QFETCH(bool, postedAgain);
        const QString orderId = addSendable(1);
        reopenList();
        useServer(fault);
        QVERIFY(!send().sent);
        QCOMPARE(dm->settings().GetSetting(kPending), orderId);
        // Removing LASTORDER.TXT means its reappearance shows whether the retry posted.
        QFile::remove(ws.filePath("LASTORDER.TXT"));
        person().notices.clear();
        printouts.calls.clear();

        useServer({});
        const FinalListSender::Outcome retry = send();
        QCOMPARE(retry.sent, sentOnRetry);
        QCOMPARE(QFile::exists(ws.filePath("LASTORDER.TXT")), postedAgain);
        if (sentOnRetry) {
            QCOMPARE(retry.orderId, orderId);
            QVERIFY(person().notices.front().startsWith("Order Posted - |Confirmation ID : "));
            QCOMPARE(patientsOnList(), 0);
            QCOMPARE(dm->settings().GetSetting("ORDERID"), orderId);
        } else {
            QCOMPARE(person().notices.size(), 1);
            QVERIFY(person().notices.front().startsWith("List Not Confirmed Yet|"));
            QCOMPARE(printouts.calls, QStringList{"barcode sheet"});
            QCOMPARE(patientsOnList(), 1);
            QCOMPARE(dm->settings().GetSetting(kPending), orderId);
        }
        // In every case the laboratory ends up with the order and its patient exactly once.
        QCOMPARE(ordersAtLaboratory(orderId), 1);
        QCOMPARE(patientsAtLaboratory(orderId), 1);
    }

    // A patient whose codes do not all fit the document stops the send before anything is posted.
    void documentThatWouldDropCodesIsNotPosted()
    {
        // 110 GLU codes for one patient are more than the document keeps for a patient.
        addSendable(1, QStringList(110, "GLU"));
        reopenList();
        QVERIFY(!send().sent);
        QCOMPARE(person().notices.size(), 1);
        QVERIFY2(person().notices.front().startsWith("Cancel List Send|The list was not sent: DOE, P1 "),
                 qPrintable(person().notices.front()));
        QVERIFY(!QFile::exists(ws.filePath("ORDER_SENT.XML")));
        QCOMPARE(printouts.calls, QStringList{"barcode sheet"});
        // All 110 procedure rows stay on the list.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM PATFILEDAILY").toInt(), 110);
    }

    void newOrderList_data()
    {
        QTest::addColumn<bool>("patients");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<int>("questions");
        // An empty list asks nothing and reports there is no data to clear. A No keeps both the
        // list and the pending setting, and a Yes clears both.
        QTest::newRow("empty list: no question") << false << true << false << 0;
        QTest::newRow("answered No") << true << false << false << 1;
        QTest::newRow("answered Yes") << true << true << true << 1;
    }
    void newOrderList()
    {
        QFETCH(bool, patients);
        QFETCH(bool, answer);
        QFETCH(bool, cleared);
        QFETCH(int, questions);
        if (patients)
            addSendable(1);
        reopenList();
        // A pending post, so the test can see whether NewOrderList clears it.
        dm->settings().PutSetting(kPending, "POSTED");
        person().yesNoAnswers.clear();
        person().yesNoAnswers.enqueue(answer);
        QCOMPARE(dm->NewOrderList(person()), cleared);
        QCOMPARE(person().questions.size(), questions);
        QCOMPARE(person().messages,
                 cleared ? QStringList() : QStringList{"Information|NO DATA TO BE CLEARED"});
        QCOMPARE(patientsOnList(), patients && !cleared ? 1 : 0);
        QCOMPARE(dm->settings().GetSetting(kPending), cleared ? QString() : QString("POSTED"));
        // init does not clear messages, so they are emptied here.
        person().messages.clear();
    }
};

QTEST_GUILESS_MAIN(TestFinalListSend)
#include "TestFinalListSend.moc"

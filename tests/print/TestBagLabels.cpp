/*
 * Checks BagLabels, which builds sample-bag barcode labels through the TZUZuzov driver and sends
 * them to the barcode printer, where CupsCapture collects the raw jobs for comparison. Before
 * every case, init empties the order list, clears the ORDERID and BARCODE.PRINTER settings,
 * empties the scripted prompter and the capture queue, so no case sees another's jobs or answers.
 * PrintSampleBags takes the order identifier by reference, a callback that builds the order
 * document, and the prompter that supplies the bag count. The fixture clock is frozen once for the
 * whole run so the time line of every label is predictable.
 */
#include "base/Errors.h"
#include "orders/OrderDocument.h"
#include "print/BagLabels.h"
#include "print/TZUZuzov.h"
#include "store/Account.h"
#include "tests/orders/OrderFixtures.h"
#include "tests/print/CupsCapture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

namespace {

// Queue the capture reads from; with BARCODE.PRINTER empty the labels land here, as it is the
// default queue.
const QString kQueue = QStringLiteral("LABELS");

// Expected EPL2 stream of one bag label: the account name at the top, the order identifier as a
// text line and as an 80-dot barcode at 50,40, and the time in the form labelTime produces.
QByteArray bagLabel(const QByteArray& orderId, const QByteArray& time)
{
    return "\nN\nq450\nD12\nA20,18,0,3,1,1,N,\"NORTH CLINIC\"\nA20,123,0,2,1,1,N,\"TAVO BAG BARCODE\"\n"
           "A20,143,0,2,1,1,N,\"ORDER:" +
           orderId + "\"\nA20,162,0,2,1,1,N,\"DT/TM:" + time + "\"\nB50,40,0,3,2,4,80,N,\"" + orderId +
           "\"\nP1\n";
}

} // namespace

class TestBagLabels : public QObject
{
    Q_OBJECT
    TempDatabase fixture;
    // Built on the fixture's folder so anything the driver saves lands in the temporary location.
    TZUZuzov driver{fixture.folder()};
    ScriptedPrompter prompter;
    Database& db = fixture.database();
    Settings& settings = fixture.settings();
    // Handed to PrintSampleBags by reference; every case expects it back as 0000 afterwards, even
    // when printing throws.
    QString orderId;
    const Account account{QStringLiteral("1234"), QStringLiteral("NORTH CLINIC"), {}};

    bool buildOrderDocument()
    {
        // Reads the member orderId when the callback runs, not when the lambda is made, so it
        // builds for whatever value PrintSampleBags has set by then.
        return OrderDocument(db, fixture.folder(), account.number, orderId).BuildOrderDocument();
    }

    // A fresh BagLabels per call, sharing the driver, settings, account and frozen clock.
    BagLabels bags() { return BagLabels(driver, settings, account, fixture.clock); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_CUPS();
        // 13:07:59 prints as 01:07 pm: the seconds are dropped and the hour goes to twelve-hour
        // form.
        fixture.clock.set(QDateTime(QDate(2023, 3, 4), QTime(13, 7, 59)));
    }

    void init()
    {
        OrderFixtures::clearList(db);
        orderId = QStringLiteral("0000");
        settings.PutSetting("ORDERID", "");
        settings.PutSetting("BARCODE.PRINTER", "");
        prompter.textAnswers.clear();
        prompter.questions.clear();
        CupsCapture::clear(kQueue);
    }

    void bagLabel()
    {
        bags().PrintBagLabel("0H7M2C9Q");
        // The DT/TM text comes from the frozen clock set in initTestCase.
        QCOMPARE(CupsCapture::take(kQueue, 1), {::bagLabel("0H7M2C9Q", "Mar/04/2023 01:07 pm")});
    }

    void labelTime_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        // Hour 0 prints as 12 am and hour 12 as 12 pm; seconds are dropped, so 12:00:59 gives
        // 12:00.
        QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 5)) << "Dec/31/2024 12:05 am";
        QTest::newRow("morning") << QDateTime(QDate(2024, 1, 2), QTime(9, 30)) << "Jan/02/2024 09:30 am";
        QTest::newRow("noon") << QDateTime(QDate(2024, 7, 9), QTime(12, 0, 59)) << "Jul/09/2024 12:00 pm";
        QTest::newRow("evening") << QDateTime(QDate(2024, 7, 9), QTime(23, 59)) << "Jul/09/2024 11:59 pm";
    }
    void labelTime()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        QCOMPARE(BagLabels::labelTime(moment), expected);
    }

    // The bag count comes from the "Number of Sample Bags" box; the order identifier from the
    // list, or else from the last list sent.
    void sampleBags_data()
    {
        QTest::addColumn<bool>("listToSend");
        QTest::addColumn<QString>("lastSent");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("printed");
        QTest::addColumn<QString>("printedOrderId");
        // A default QVariant stands for cancelling the box; it is enqueued as std::nullopt below.
        const QVariant cancel;
        // Cancelling still prints one label; zero, negative or non-numeric counts print none; " 2
        // " is trimmed to 2. A list on hand wins over the last sent ORDERID ("OLD" is ignored);
        // with no list, an empty or 0000 ORDERID means the box is never shown and nothing prints.
        QTest::newRow("list, cancelled keeps one") << true << "" << cancel << true << 1 << "0LIST0001";
        QTest::newRow("list, three") << true << "OLD" << QVariant("3") << true << 3 << "0LIST0001";
        QTest::newRow("list, zero") << true << "" << QVariant("0") << true << 0 << "";
        QTest::newRow("list, not a number") << true << "" << QVariant("abc") << true << 0 << "";
        QTest::newRow("list, negative") << true << "" << QVariant("-2") << true << 0 << "";
        QTest::newRow("no list, last sent") << false << "R9" << QVariant(" 2 ") << true << 2 << "R9";
        QTest::newRow("no list, none sent") << false << "" << QVariant("5") << false << 0 << "";
        QTest::newRow("no list, 0000") << false << "0000" << QVariant("5") << false << 0 << "";
    }
    void sampleBags()
    {
        QFETCH(bool, listToSend);
        QFETCH(QString, lastSent);
        QFETCH(QVariant, answer);
        QFETCH(bool, asked);
        QFETCH(int, printed);
        QFETCH(QString, printedOrderId);
        // The patient's RLABID is the identifier the labels are expected to carry when a list
        // exists.
        if (listToSend)
            OrderFixtures::addPatient(db, 1, {{"PLAST", "DOE"}, {"PNAME", "J"}, {"RLABID", "0LIST0001"}},
                                      {"CBC"});
        settings.PutSetting("ORDERID", lastSent);
        prompter.textAnswers.enqueue(answer.isValid() ? std::optional(answer.toString()) : std::nullopt);

        bags().PrintSampleBags(
            orderId, [&] { return buildOrderDocument(); }, prompter);

        // The caller's orderId is restored to 0000 whatever identifier was printed.
        QCOMPARE(orderId, QStringLiteral("0000"));
        QCOMPARE(prompter.questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(prompter.questions.first(),
                     QStringLiteral("Barcodes for Sample Bags|Number of Sample Bags"));
        const QList<QByteArray> jobs = CupsCapture::take(kQueue, printed);
        QCOMPARE(jobs.size(), printed);
        // Each captured job must name the expected identifier in its ORDER text line.
        for (const QByteArray& job : jobs)
            QVERIFY(job.contains("ORDER:" + printedOrderId.toLatin1() + "\""));
    }

    void orderIdIsResetWhenPrintingFails()
    {
        settings.PutSetting("ORDERID", "R9");
        // An unknown queue makes the send throw after a count of one has been given; orderId must
        // still come back as 0000.
        settings.PutSetting("BARCODE.PRINTER", "NO-SUCH-QUEUE");
        prompter.textAnswers.enqueue(QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(FieldpostError,
                                 bags().PrintSampleBags(
                                     orderId, [&] { return buildOrderDocument(); }, prompter));
        QCOMPARE(orderId, QStringLiteral("0000"));
    }
};

QTEST_GUILESS_MAIN(TestBagLabels)
#include "TestBagLabels.moc"

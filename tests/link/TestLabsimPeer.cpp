/*
 * Checks the lab service as the workstation's link meets it. Each seedData row runs one counting
 * query and requires its result to fall within inclusive bounds. The order tests post a packed
 * two-patient order on the link's own HTTP request, then use further queries to confirm what the
 * service stored and what it refused. init guards each test with REQUIRE_LABSIM and prepares a
 * fresh LinkFixture. number() and postOrder() both go through that fixture's single link, so
 * posting and checking share one connection setup.
 */
#include "tests/link/LinkFixture.h"

#include <QTest>

// labsim as the workstation meets it: the seed data the later flows need, and the order post.
class TestLabsimPeer : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by LinkFixture::prepare before every test function and released once after the last.
    std::unique_ptr<LinkFixture> f;

    // Runs the query and reads the integer in column 0 of the result table. A failed query gives
    // -1, so a row with a lower bound of 0 or more fails instead of passing silently.
    qlonglong number(const QString& sql)
    {
        f->link().RemoteQuery(sql);
        if (!f->link().RemoteOk())
            return -1;
        return f->link().vt().integer(0);
    }

    // Returns a default HttpResult when beginCall refuses. Otherwise it builds the form on the
    // link's shared request and posts it to /ORDER.
    HttpResult postOrder(const QString& account, const QString& orderId, const QString& packedOrder)
    {
        if (!f->link().beginCall())
            return {};
        HttpRequest& rq = f->link().rq();
        // rq() is the link's own request, reused across calls, so fields from an earlier call
        // would otherwise be sent again.
        rq.Clear();
        rq.AddFormField("ACCOUNT", account);
        rq.AddFormField("ID", orderId);
        rq.AddFormField("ORDER", packedOrder);
        rq.AddFormField("DB", RemoteLink::DbLocator());
        return f->link().exchange(HttpMethod::Post, "/ORDER");
    }

    // Builds two patient rows, serialises them to XML and packs them with PackText. The RLABID
    // values are the prefix followed by 1 or 2, so later queries find both rows with STARTING WITH
    // the prefix. The first row lists two procedures separated by '|' and the second lists one,
    // which gives three in total. The names contain an apostrophe and an ampersand, and the second
    // row leaves INSID null.
    QString packedOrder(const QString& rlabidPrefix)
    {
        MemoryTable document({{"LABID", ColumnType::Integer, 0},
                              {"PATNAME", ColumnType::Text, 40},
                              {"BDATE", ColumnType::Date, 0},
                              {"SEX", ColumnType::Text, 1},
                              {"ACCOUNT", ColumnType::Integer, 0},
                              {"WDATE", ColumnType::Date, 0},
                              {"PROCS", ColumnType::Text, 400},
                              {"INSID", ColumnType::Text, 25},
                              {"RLABID", ColumnType::Text, 15}});
        document.appendRow({1, "O'HARA, KATE", QDate(1980, 2, 29), "F", 1000, QDate(2026, 12, 12),
                            "CH101|HE101|", "MCR", rlabidPrefix + "1"});
        document.appendRow({2, "LEE, SAM & SONS", QDate(1999, 7, 1), "M", 1000, QDate(2026, 12, 12), "EN101|",
                            QVariant(), rlabidPrefix + "2"});
        return RemoteLink::PackText(document.toXml());
    }

    // Milliseconds since the epoch modulo 10^12, so at most 12 digits. Callers take right(8) as
    // the RLABID suffix, and two calls in the same millisecond return the same id.
    QString uniqueId() { return QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000000000LL); }

private slots:
    void init()
    {
        REQUIRE_LABSIM();
        LinkFixture::prepare(f);
    }
    void cleanupTestCase() { f.reset(); }

    // Each row is a query returning one count plus inclusive bounds. Equal bounds demand an exact
    // value.
    void seedData_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("atLeast");
        QTest::addColumn<int>("atMost");
        QTest::newRow("catalogue of 300 or more") << "SELECT COUNT(*) FROM WEB_PROCEDURES" << 300 << 100000;
        QTest::newRow("ten or more departments in use")
            << "SELECT COUNT(DISTINCT DEPTID2) FROM WEB_PROCEDURES" << 10 << 1000;
        // The IN list caps the distinct count at 4, so requiring exactly 4 means each of the four
        // codes occurs.
        QTest::newRow("storage codes A F R and -")
            << "SELECT COUNT(DISTINCT PARAM1) FROM WEB_PROCEDURES WHERE PARAM1 IN ('A','F','R','-')" << 4
            << 4;
        QTest::newRow("a department without label code")
            << "SELECT COUNT(*) FROM DEPTS WHERE PVT_CODE = '' OR PVT_CODE IS NULL" << 1 << 1;
        QTest::newRow("version marks published")
            << "SELECT COUNT(*) FROM CONFIG where VARSECTION='WEB' AND VARNAME IN "
               "('DEPTS.VERSION','PROCEDURES.VERSION','PROGRAM.VERSION')"
            << 3 << 3;
        QTest::newRow("internal settings not published")
            << "SELECT COUNT(*) FROM CONFIG where VARSECTION='WEB' AND VARNAME STARTING WITH 'LAB.ARCHIVE'"
            << 0 << 0;
        QTest::newRow("demo account with its login")
            << "SELECT COUNT(*) FROM LABACCOUNTS WHERE ACCOUNT=1000 AND LABNAME='DEMO CLINIC' AND "
               "REMOTE_USER='DEMO' AND REMOTE_PASS='DEMO' AND SEEPRICES CONTAINING 'T'"
            << 1 << 1;
        // The inner query groups by GENERICCODE, so the outer count is the number of distinct
        // codes the account used in the window.
        QTest::newRow("usage of the last 90 days for the account")
            << "SELECT COUNT(*) FROM (select genericcode, count(genericcode) as pcount from PATFILEDAILY "
               "where "
               "(ACCOUNT=1000) and (wdate between (current_date-90) and current_date) group by GENERICCODE)"
            << 20 << 1000;
        QTest::newRow("history older than 90 days exists")
            << "SELECT COUNT(*) FROM PATFILEDAILY WHERE wdate < current_date-90" << 1 << 100000;
        QTest::newRow("price list of the account")
            << "SELECT COUNT(*) FROM REMOTE_PROC_QUOTE(1000) WHERE DDS_PRICE < DLIST_PRICE" << 300 << 100000;
        QTest::newRow("no price list for an unknown account")
            << "SELECT COUNT(*) FROM REMOTE_PROC_QUOTE(4242)" << 0 << 0;
        QTest::newRow("rejected records of the account")
            << "SELECT COUNT(*) FROM PATFILE p WHERE P.ACCOUNT=1000 AND P.RECVDATE IS NOT NULL" << 2 << 10;
    }
    // The failure message shows the SQL and its result, where -1 means the query itself failed.
    void seedData()
    {
        QFETCH(QString, sql);
        QFETCH(int, atLeast);
        QFETCH(int, atMost);
        const qlonglong n = number(sql);
        QVERIFY2(n >= atLeast && n <= atMost, qPrintable(QStringLiteral("%1 gave %2").arg(sql).arg(n)));
    }

    // The reply must begin with the order id followed by RECEIVED. After that the stored
    // confirmation number, patients and procedures are read back.
    void orderIsStoredAndConfirmed()
    {
        const QString id = uniqueId();
        const HttpResult posted = postOrder("1000", id, packedOrder("R" + id.right(8)));
        QVERIFY2(posted.ok, qPrintable(posted.error));
        QVERIFY(posted.body.startsWith("ORDER " + id.toLatin1() + " RECEIVED"));

        const QString confirm =
            QStringLiteral("SELECT CONFIRMATION_ID FROM WEB_REMOTE_ORDERS where account=%1 and ORDER_ID=%2");
        // ORDER_ID is compared as quoted text, so the id is wrapped in single quotes.
        const qlonglong confirmation = number(confirm.arg("1000", "'" + id + "'"));
        QVERIFY(confirmation > 100);
        // Inside the SQL literal the apostrophe is doubled, which matches the name as packed.
        QCOMPARE(
            number(QStringLiteral("SELECT COUNT(*) FROM PATFILE WHERE EXLABID STARTING WITH 'R%1' AND NAME "
                                  "IN ('O''HARA, KATE', 'LEE, SAM & SONS')")
                       .arg(id.right(8))),
            2);
        // Expects 3 procedure rows: two from the first patient's PROCS and one from the second.
        QCOMPARE(
            number(QStringLiteral("SELECT COUNT(*) FROM PATFILEDAILY D JOIN PATFILE P ON P.LABID = D.LABID "
                                  "WHERE P.EXLABID STARTING WITH 'R%1'")
                       .arg(id.right(8))),
            3);

        // The same list again keeps its number and is not stored twice.
        const HttpResult again = postOrder("1000", id, packedOrder("R" + id.right(8)));
        QVERIFY(again.ok);
        QVERIFY(again.body.contains("RECEIVED BEFORE"));
        // The repeat must keep the original confirmation number.
        QCOMPARE(number(confirm.arg("1000", "'" + id + "'")), confirmation);
    }

    // An empty order column means a well-formed packed order is sent, so only the account makes
    // the call bad.
    void badOrderIsRefusedAndStoresNothing_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("order");
        QTest::newRow("not base64 of gzip") << "1000"
                                            << "bm90IGd6aXA=";
        QTest::newRow("account not a number") << "1000 OR 1=1"
                                              << "";
        QTest::newRow("unknown account") << "4242"
                                         << "";
    }
    // Uses the X prefix so rows left by the successful test, which use R, never count here. The
    // call must fail with status 400 and store neither the order nor any patient.
    void badOrderIsRefusedAndStoresNothing()
    {
        QFETCH(QString, account);
        QFETCH(QString, order);
        const QString id = uniqueId();
        const HttpResult posted =
            postOrder(account, id, order.isEmpty() ? packedOrder("X" + id.right(8)) : order);
        QVERIFY(!posted.ok);
        // The status is compared as a long, since QCOMPARE needs both sides of the same type.
        QCOMPARE(posted.status, 400L);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM WEB_REMOTE_ORDERS WHERE ORDER_ID='%1'").arg(id)),
                 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM PATFILE WHERE EXLABID STARTING WITH 'X%1'")
                            .arg(id.right(8))),
                 0);
    }
};

// Builds main on a QCoreApplication. The .moc include supplies the meta-object code for a Q_OBJECT
// class defined in this .cpp.
QTEST_GUILESS_MAIN(TestLabsimPeer)
#include "TestLabsimPeer.moc"

/*
 * Checks price access, the pass key and the price list against labsim through the data module's
 * RemoteLink. Each test builds its own SyncFixture. Rows that need particular SEEPRICES or PASSKEY
 * values first create a fresh labsim account with newAccount and switch to it with useAccount.
 * Several checks also confirm that the link's shared answer table is empty afterwards.
 */
#include "link/RemoteLink.h"
#include "sync/PriceAccess.h"
#include "sync/PriceList.h"
#include "tests/sync/SyncFixture.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// An account of this test alone at labsim, with these price columns.
QString newAccount(RemoteLink& link, const QString& seePrices, const QString& passKey)
{
    // The account lies in 300000..899999. qFatal stops the whole run if labsim refuses the insert,
    // because without the account the row would test nothing.
    const QString account = QString::number(300000 + QRandomGenerator::global()->bounded(600000));
    link.RemoteScript(QStringLiteral("INSERT INTO LABACCOUNTS (ACCOUNT, LABNAME, SEEPRICES, PASSKEY) "
                                     "VALUES (%1, 'PRICE TEST', '%2', '%3')")
                          .arg(account, seePrices, passKey));
    if (!link.RemoteOk())
        qFatal("labsim refused the test account %s", qPrintable(account));
    return account;
}

// Returns the text of one column for each row, in the table's current, possibly filtered, row set.
QStringList column(const MemoryTable& table, const QString& name)
{
    QStringList values;
    for (int row = 0; row < table.rowCount(); ++row)
        values.append(table.valueAt(row, table.columnIndex(name)).toString());
    return values;
}
} // namespace

// Whether an account sees its prices, the pass key, and the price list with its filters, against
// labsim's accounts 1000 (prices, key LABPRICES) and 1001 (no prices).
class TestAccountPrices : public QObject
{
    Q_OBJECT

    void useAccount(SyncFixture& f, const QString& account)
    {
        // Rereading the account settings makes the data module use the new account without a
        // restart.
        f.settings().PutSetting(QStringLiteral("USER.ACCOUNT"), account);
        f.dm().readAccountSettings();
    }

private slots:
    void init() { REQUIRE_LABSIM(); }

    void priceAccess_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("seePrices");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("key");
        // Rows with an account use labsim's fixed accounts. Rows without one get a new account
        // with the given SEEPRICES and PASSKEY.
        QTest::newRow("account 1000") << "1000"
                                      << "" << true << "LABPRICES";
        QTest::newRow("account 1001") << "1001"
                                      << "" << false << "";
        // An account labsim lacks gives no prices and an empty key, and raises no notice.
        QTest::newRow("unknown account") << "999999999"
                                         << "" << false << "";
        // Among these values only TRUE opens prices; N, empty and lower-case t do not, while the
        // key K1 is still read.
        QTest::newRow("TRUE") << ""
                              << "TRUE" << true << "K1";
        QTest::newRow("N") << ""
                           << "N" << false << "K1";
        QTest::newRow("empty") << ""
                               << "" << false << "K1";
        QTest::newRow("lower-case t") << ""
                                      << "t" << false << "K1";
    }
    void priceAccess()
    {
        QFETCH(QString, account);
        QFETCH(QString, seePrices);
        QFETCH(bool, visible);
        QFETCH(QString, key);
        SyncFixture f;
        // account is a local copy made by QFETCH, so it can be replaced here.
        if (account.isEmpty())
            account = newAccount(f.dm().link(), seePrices, key);
        useAccount(f, account);
        PriceAccess access(f.dm().link(), f.ws.prompter);
        QCOMPARE(access.LoadPriceAccess(), visible);
        QCOMPARE(access.PriceKey(), key);
        // A successful request raises no notice, even for an unknown account; the notices are
        // joined into the failure message.
        QVERIFY2(f.ws.prompter.notices.isEmpty(), qPrintable(f.ws.prompter.notices.join(u'\n')));
        // the key is not left in the shared answer for the next reader
        QVERIFY(f.dm().link().vt().columns().isEmpty());
    }

    // A failed request: the notice, no button, and the key received before stays.
    void failedRequestKeepsTheKey()
    {
        SyncFixture f;
        PriceAccess access(f.dm().link(), f.ws.prompter);
        // The fixture's account 1000 sees prices, so this first request also stores the key
        // LABPRICES.
        QVERIFY(access.LoadPriceAccess());
        // From here on, requests go through labsim's status500 fault.
        f.useFault("status500");
        QVERIFY(!access.LoadPriceAccess());
        QCOMPARE(
            f.ws.prompter.noticeHeadlines(),
            (QStringList{"Connection Fail|Try later", "Check your internet conecction port 443.|Try later"}));
        QCOMPARE(access.PriceKey(), QStringLiteral("LABPRICES"));
    }

    void passKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("the key") << "LABPRICES"
                                 << "LABPRICES" << true;
        QTest::newRow("another key") << "LABPRICES"
                                     << "LABPRICE" << false;
        QTest::newRow("nothing typed") << "LABPRICES"
                                       << "" << false;
        // Matching ignores case: a stored LabPrices accepts LABPRICES.
        QTest::newRow("lower-case key, typed upper case") << "LabPrices"
                                                          << "LABPRICES" << true;
        // An empty or blank key never matches, even when the same text is typed.
        QTest::newRow("no key, nothing typed") << ""
                                               << "" << false;
        QTest::newRow("blank key, blank typed") << "  "
                                                << "  " << false;
    }
    void passKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        SyncFixture f;
        // The account's SEEPRICES is T, and the visibility check below passes with it. keyMatches
        // runs after LoadPriceAccess, which reads the key it compares against.
        useAccount(f, newAccount(f.dm().link(), "T", key));
        PriceAccess access(f.dm().link(), f.ws.prompter);
        QVERIFY(access.LoadPriceAccess());
        QCOMPARE(access.keyMatches(typed), matches);
    }

    // The list, its filters on the fetched rows, and a failed request after a good one.
    void priceListAndFilters()
    {
        SyncFixture f;
        PriceList list(f.dm().link());
        QVERIFY(list.fetch());
        const MemoryTable& table = list.table();
        const int all = table.rowCount();
        // The table is the list's own copy, so the filters below change its row count in place.
        QVERIFY(all > 400);
        for (const PriceList::Column& c : PriceList::columns())
            QVERIFY2(table.hasColumn(c.name), qPrintable(c.name));
        // the window's own copy: the shared answer is empty again
        QVERIFY(f.dm().link().vt().columns().isEmpty());

        // Filters work on the rows already fetched; a code filter matches the start of GCODE.
        list.filterByCode("C");
        const int startingWithC = table.rowCount();
        QVERIFY(startingWithC > 0 && startingWithC < all);
        // A longer prefix narrows further: fewer rows than with "C", all starting with CH1.
        list.filterByCode("CH1");
        const QStringList codes = column(table, "GCODE");
        QVERIFY(!codes.isEmpty() && codes.size() < startingWithC);
        for (const QString& code : codes)
            QVERIFY2(code.startsWith("CH1"), qPrintable(code));

        // the description filter replaces the code filter
        list.filterByDescription("glucose");
        // Case is ignored: "glucose" matches descriptions holding GLUCOSE.
        const QStringList descriptions = column(table, "DESCRIPTION");
        QVERIFY(!descriptions.isEmpty());
        for (const QString& description : descriptions)
            QVERIFY2(description.contains("GLUCOSE"), qPrintable(description));
        // Quotes in the filter text are taken literally and simply match nothing.
        list.filterByDescription("O'CONNOR'S");
        QCOMPARE(table.rowCount(), 0);
        // A blank code filter lifts filtering and gives back every fetched row.
        list.filterByCode("  ");
        QCOMPARE(table.rowCount(), all);

        // Only the REMOTE_PROC_QUOTE request fails. The failed fetch empties the table and raises
        // one notice.
        f.useFault("status500/sql/REMOTE_PROC_QUOTE");
        QVERIFY(!list.fetch());
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(f.ws.prompter.noticeHeadlines(), QStringList{"Connection Fail|Try later"});
    }
};

QTEST_GUILESS_MAIN(TestAccountPrices)
#include "TestAccountPrices.moc"

/*
 * Runs the synchronisation checks that need no laboratory, on one workstation started in
 * initTestCase. The settings tests share that workstation, so each writes the settings it relies
 * on, and fallbackPairFromSettings clears what it set. clearPasswordHashedAtStart restarts the
 * data module, and ws.dm() returns the new one after that. The other functions test PasswordHash,
 * MessagePage and ModifiedProcedures directly, the last one on a file in the workstation folder.
 */
#include "base/MemoryTable.h"
#include "store/Settings.h"
#include "sync/LoginCheck.h"
#include "sync/MessagePage.h"
#include "sync/ModifiedProcedures.h"
#include "sync/PasswordHash.h"
#include "tests/support/TempWorkstation.h"

#include <QFile>
#include <QTest>

// The login rule with its hashed password, the notice page's dates and the file of modified
// procedures: everything of the synchronisation that needs no laboratory.
class TestLoginAndPages : public QObject
{
    Q_OBJECT

    TempWorkstation ws;

private slots:
    // Started once for all functions; the rows of each data table run one after another on the
    // same settings.
    void initTestCase() { ws.start(); }

    void login_data()
    {
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("account pair") << "DEMO"
                                      << "SECRET"
                                      << "DEMO"
                                      << "SECRET" << true;
        // Stored values are trimmed and compared without case, but a blank typed after the name is
        // not trimmed away (next row).
        QTest::newRow("typed in lower case") << " Demo "
                                             << "Secret "
                                             << "demo"
                                             << "secret" << true;
        QTest::newRow("blank after the user name") << "DEMO"
                                                   << "SECRET"
                                                   << "DEMO "
                                                   << "SECRET" << false;
        QTest::newRow("wrong password") << "DEMO"
                                        << "SECRET"
                                        << "DEMO"
                                        << "SECRETS" << false;
        // While a password is stored, the fallback pair is refused.
        QTest::newRow("fallback refused while the account pair is set") << "DEMO"
                                                                        << "SECRET"
                                                                        << "PLOVER"
                                                                        << "PLOVER" << false;
        // An empty stored password switches to the fallback pair, here typed in lower case.
        QTest::newRow("no password: fallback pair") << "DEMO"
                                                    << ""
                                                    << "plover"
                                                    << "plover" << true;
        QTest::newRow("no password: account user refused") << "DEMO"
                                                           << ""
                                                           << "DEMO"
                                                           << "" << false;
        // With nothing stored, empty typed fields still fail.
        QTest::newRow("nothing set: empty fields refused") << ""
                                                           << ""
                                                           << ""
                                                           << "" << false;
    }
    void login()
    {
        QFETCH(QString, storedUser);
        QFETCH(QString, storedPassword);
        QFETCH(QString, typedUser);
        QFETCH(QString, typedPassword);
        QFETCH(bool, accepted);
        Settings& settings = ws.dm().settings();
        settings.PutSetting(LoginCheck::kUserKey, storedUser);
        // Each row overwrites both the user and the password, so the rows do not depend on one
        // another's settings.
        LoginCheck::storePassword(settings, storedPassword);
        QCOMPARE(LoginCheck(settings).accepts(typedUser, typedPassword), accepted);
    }

    // The fallback pair is a setting whose default is the pair the sites know.
    void fallbackPairFromSettings()
    {
        Settings& settings = ws.dm().settings();
        // An empty password setting selects the fallback pair, as in the login rows.
        settings.PutSetting(LoginCheck::kPasswordKey, QString());
        settings.PutSetting("LOGIN.FALLBACKUSER", "SERVICE");
        // The fallback password is stored as a hash and checked without regard to case, as
        // "tech-7" shows.
        settings.PutSetting("LOGIN.FALLBACKPASS", PasswordHash::hash("TECH-7"));
        QVERIFY(LoginCheck(settings).accepts("service", "tech-7"));
        // Once a fallback pair is set, PLOVER no longer works.
        QVERIFY(!LoginCheck(settings).accepts("PLOVER", "PLOVER"));
        // Cleared so the functions that follow run without this pair.
        settings.PutSetting("LOGIN.FALLBACKUSER", QString());
        settings.PutSetting("LOGIN.FALLBACKPASS", QString());
    }

    // A password stored in clear by an older workstation is hashed when the workstation starts.
    void clearPasswordHashedAtStart()
    {
        Settings& settings = ws.dm().settings();
        settings.PutSetting(LoginCheck::kUserKey, "DEMO");
        // Written straight into the settings rather than through storePassword, so it sits there
        // in clear text.
        settings.PutSetting(LoginCheck::kPasswordKey, " Harbor9 ");
        // The restart builds a new data module, which hashes the password during start-up.
        ws.start();
        const QString stored = ws.dm().settings().GetSetting(LoginCheck::kPasswordKey);
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains("HARBOR9", Qt::CaseInsensitive));
        // CONTAINING matches anywhere in VVALUE, so no CONFIG row may hold the clear password in
        // any case.
        QCOMPARE(ws.dm()
                     .database()
                     .scalar("SELECT COUNT(*) FROM CONFIG WHERE UPPER(VVALUE) CONTAINING 'HARBOR9'")
                     .toInt(),
                 0);
        // The clear text had blanks and mixed case; the hash still accepts the trimmed, lower-case
        // form.
        QVERIFY(LoginCheck(ws.dm().settings()).accepts("demo", "harbor9"));
        // hashed once: a second start leaves the hash alone
        ws.start();
        QCOMPARE(ws.dm().settings().GetSetting(LoginCheck::kPasswordKey), stored);
    }

    void passwordHash()
    {
        const QString a = PasswordHash::hash("SECRET");
        // The same password gives a different string each time, yet the string still matches.
        QVERIFY(a != PasswordHash::hash("SECRET"));
        QVERIFY(PasswordHash::matches(a, "SECRET"));
        // matches itself does not trim: a trailing blank fails.
        QVERIFY(!PasswordHash::matches(a, "SECRET "));
        // Strings not made by hash() match nothing, whether one field holds an oversized number or
        // the string is cut short.
        QVERIFY(!PasswordHash::matches("PBKDF2-SHA256$99999999999$AA==$AA==", "X"));
        QVERIFY(!PasswordHash::matches("PBKDF2-SHA256$garbage", "X"));
    }

    void messagePage_data()
    {
        QTest::addColumn<int>("beginDays");
        QTest::addColumn<int>("endDays");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("due");
        // The fixed clock's today is 12/12/2026, so this row writes 12/11/2026 to 12/13/2026 in
        // MM/dd/yyyy.
        QTest::newRow("yesterday to tomorrow") << -1 << 1 << "https://lab.example/notice" << true;
        // The end day is excluded, so a notice ending today is not due; one beginning today is
        // due.
        QTest::newRow("ends today") << -1 << 0 << "https://lab.example/notice" << false;
        QTest::newRow("begins today") << 0 << 2 << "http://lab.example/notice" << true;
        // 999 makes the test write an empty MESSAGE.END, and without an end date nothing is due.
        QTest::newRow("no end date") << -1 << 999 << "https://lab.example/notice" << false;
    }
    void messagePage()
    {
        QFETCH(int, beginDays);
        QFETCH(int, endDays);
        QFETCH(QString, address);
        QFETCH(bool, due);
        Settings& settings = ws.dm().settings();
        const QDate today = ws.clock.today();
        settings.PutSetting("MESSAGE.BEGIN", today.addDays(beginDays).toString("MM/dd/yyyy"));
        settings.PutSetting("MESSAGE.END",
                            endDays == 999 ? QString() : today.addDays(endDays).toString("MM/dd/yyyy"));
        settings.PutSetting("MESSAGE.ADDR", address);
        // When nothing is due, the result is an empty string rather than the address.
        QCOMPARE(MessagePage::CurrentMessageUrl(settings, ws.clock), due ? address : QString());
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://lab.example/notice.html" << true;
        // The scheme is matched without regard to case.
        QTest::newRow("http") << "HTTP://lab.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        // A web scheme without a host is refused.
        QTest::newRow("no host") << "https:///x" << false;
    }
    void webAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(MessagePage::isWebAddress(url), web);
    }

    // Changed procedures replace the file's rows of the same code; older changes are not added.
    void modifiedProceduresReplaceSameCode()
    {
        // Both tables share these columns. MODIFIED holds the change date that is compared with
        // the version's date.
        const QList<ColumnDef> columns = {{"GENERICCODE", ColumnType::Text, 10},
                                          {"DESCRIPTION", ColumnType::Text, 50},
                                          {"MODIFIED", ColumnType::Date, 0}};
        const QString path = ws.filePath("MODIFIED_PROCEDURES.XML");
        MemoryTable file(columns);
        file.appendRow({"A1", "OLD A", QDate(2026, 1, 5)});
        file.appendRow({"B1", "KEPT B", QDate(2026, 1, 6)});
        file.saveToFile(path);
        MemoryTable catalogue(columns);
        catalogue.appendRow({"A1", "NEW A", QDate(2026, 3, 2)});
        catalogue.appendRow({"C1", "UNCHANGED C", QDate(2026, 2, 1)});
        // The version's date is 03/01/2026. A1, changed on 03/02, replaces the file's A1. C1,
        // changed on 02/01, is not added, and B1 stays as it is.
        ModifiedProcedures::update(path, catalogue, "03/01/2026 R7");
        MemoryTable result;
        result.loadFromFile(path);
        QStringList rows;
        for (bool more = result.first(); more; more = result.next())
            rows << result.text("GENERICCODE") + '=' + result.text("DESCRIPTION");
        // B1 comes first because the replacing A1 row is appended after the kept rows.
        QCOMPARE(rows, (QStringList{"B1=KEPT B", "A1=NEW A"}));
        // update leaves the catalogue itself with its two rows.
        QCOMPARE(catalogue.rowCount(), 2);

        // a version without a date replaces the file with the whole catalogue
        ModifiedProcedures::update(path, catalogue, "R8");
        result.loadFromFile(path);
        // The file now holds just the catalogue's two rows, with A1 first.
        QCOMPARE(result.rowCount(), 2);
        QVERIFY(result.first());
        QCOMPARE(result.text("GENERICCODE"), QStringLiteral("A1"));
        // Removed so the shared folder keeps no leftover file.
        QFile::remove(path);
    }
};

QTEST_GUILESS_MAIN(TestLoginAndPages)
#include "TestLoginAndPages.moc"

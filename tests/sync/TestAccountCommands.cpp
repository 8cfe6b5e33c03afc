/*
 * Runs fieldpostctl as separate processes against one workstation folder that all test functions
 * share, and checks exit codes and printed output. initTestCase creates the database and points it
 * at labsim. The later functions switch USER.ACCOUNT with put and reach labsim through remote
 * commands, so they rely on that setup having run first.
 */
#include "link/LinkSettings.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/FieldpostctlRun.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The administrator's commands for prices, rejected records and help entries, on a new
// workstation against labsim.
class TestAccountCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir dir{TempWorkstation::temporaryRoot()};

    // Each put is a full program run that stores one setting in the folder's database.
    void put(const QString& key, const QString& value)
    {
        QCOMPARE(runFieldpostctl(dir.path(), {"put", key, value}).exitCode, 0);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_LABSIM();
        QCOMPARE(runFieldpostctl(dir.path(), {"init-db"}).exitCode, 0);
        put(LinkSettings::kServerList, Labsim::listUrl());
        put(LinkSettings::kCaFile, Labsim::caFile());
    }

    void priceCommands()
    {
        put("USER.ACCOUNT", "1001");
        // Account 1001 has no price access and account 1000 has it; the account is switched by
        // rewriting the setting between runs.
        QCOMPARE(runFieldpostctl(dir.path(), {"price-access"}).out, QStringLiteral("Visible=false\n"));
        put("USER.ACCOUNT", "1000");
        QCOMPARE(runFieldpostctl(dir.path(), {"price-access"}).out, QStringLiteral("Visible=true\n"));

        const CommandRun all = runFieldpostctl(dir.path(), {"prices"});
        QCOMPARE(all.exitCode, 0);
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList lines = all.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(
            lines.first(),
            QStringLiteral("TAVO-CODE\tDESCRIPTION\tLIST_PRICE\tDISCOUNT_PRICE\tSPECIAL_PRICE\tDEPT_NAME"));
        QVERIFY(lines.size() > 400);
        // prices with two decimals, whatever binary form the answer carried them in
        static const QRegularExpression price(QStringLiteral("^[0-9]+\\.[0-9]{2}$"));
        // section counts from zero, so fields 2 to 4 are LIST_PRICE, DISCOUNT_PRICE and
        // SPECIAL_PRICE.
        for (const QString& line : lines.mid(1))
            for (int field = 2; field <= 4; ++field)
                QVERIFY2(price.match(line.section('\t', field, field)).hasMatch(), qPrintable(line));
        const QStringList ch =
            runFieldpostctl(dir.path(), {"prices", "--code", "CH"}).out.split('\n', Qt::SkipEmptyParts);
        // The filtered output has to be a real subset: more than the header line, fewer lines than
        // the full list.
        QVERIFY(ch.size() > 1 && ch.size() < lines.size());
        for (const QString& line : ch.mid(1))
            QVERIFY2(line.startsWith("CH"), qPrintable(line));
        const QStringList glucose =
            runFieldpostctl(dir.path(), {"prices", "--desc", "GLUCOSE"}).out.split('\n', Qt::SkipEmptyParts);
        QVERIFY(glucose.size() > 1);
        for (const QString& line : glucose.mid(1))
            QVERIFY2(line.section('\t', 1, 1).contains("GLUCOSE"), qPrintable(line));
        // --code without a value is a usage error and exits with 1.
        QCOMPARE(runFieldpostctl(dir.path(), {"prices", "--code"}).exitCode, 1);
    }

    // Download, a refused --set, an upload with a quote, then the records marked rejected again
    // at the laboratory come back.
    void rejectedCommands()
    {
        // A random account in 200000..899999 keeps the labsim rows of separate runs apart.
        const int account = 200000 + QRandomGenerator::global()->bounded(700000);
        // Each account gets ten LABIDs. Account 200000 gives 1002000000 and 1002000001; the
        // largest account, 899999, gives 1008999990, well inside a 64-bit value.
        const qlonglong first = 1000000000LL + account * 10LL;
        put("USER.ACCOUNT", QString::number(account));
        QString script;
        for (int i = 0; i < 2; ++i)
            script += QStringLiteral("INSERT INTO PATFILE (LABID, NAME, ACCOUNT, WDATE, RECVDATE) "
                                     "VALUES (%1, 'PATIENT %2', %3, CURRENT_DATE, CURRENT_DATE);")
                          .arg(first + i)
                          .arg(i)
                          .arg(account);
        // A single remote-script run inserts both patients at labsim with today's dates.
        QCOMPARE(runFieldpostctl(dir.path(), {"remote-script", script}).exitCode, 0);

        const CommandRun download = runFieldpostctl(dir.path(), {"rejected-download"});
        QCOMPARE(download.exitCode, 0);
        const QStringList lines = download.out.split('\n', Qt::SkipEmptyParts);
        // A header plus the two patients just inserted.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.first().startsWith("LABID\tNAME\t"));
        QVERIFY(lines[1].startsWith(QString::number(first) + "\tPATIENT 0\t"));
        // The download also leaves RCV.DAT in the folder.
        QVERIFY(QFile::exists(dir.filePath("RCV.DAT")));

        // 881 is not one of the downloaded LABIDs, so the value is refused.
        const CommandRun unknown = runFieldpostctl(dir.path(), {"rejected-upload", "--set", "881=MCR,X1"});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains("881 is not among the rejected records"), qPrintable(unknown.err));
        // A --set value without "=" is refused as well.
        QCOMPARE(runFieldpostctl(dir.path(), {"rejected-upload", "--set", "881"}).exitCode, 1);

        const CommandRun upload = runFieldpostctl(
            dir.path(), {"rejected-upload", "--set", QStringLiteral("%1=MCR,O'NEIL, 7").arg(first)});
        QCOMPARE(upload.exitCode, 0);
        // One record is sent; the other inserted patient is still rejected.
        QCOMPARE(upload.out, QStringLiteral("Sent=1\nStillRejected=1\n"));
        const CommandRun member = runFieldpostctl(
            dir.path(),
            {"remote-query", QStringLiteral("SELECT MEMBERID FROM PATFILE WHERE LABID=%1").arg(first)});
        QCOMPARE(member.out, QStringLiteral("MEMBERID\nO'NEIL, 7\n"));

        QCOMPARE(runFieldpostctl(dir.path(),
                                 {"remote-script", QStringLiteral("UPDATE PATFILE SET RECVDATE=CURRENT_DATE "
                                                                  "WHERE LABID=%1")
                                                       .arg(first)})
                     .exitCode,
                 0);
        // A header plus two lines: both patients are listed again.
        QCOMPARE(runFieldpostctl(dir.path(), {"rejected-download"}).out.count('\n'), 3);
    }

    void helpEntries()
    {
        // HELP.URL arrives as the long text of a laboratory's setting
        const QString sql = dir.filePath("help.sql");
        QFile file(sql);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Of three entries, the file: address is not a web page and is dropped; the other two come
        // out numbered 1 and 2.
        file.write("EXECUTE PROCEDURE ADD_CONFIG('HELP.URL', '', '1=Manual|https://lab.example/manual.pdf\r\n"
                   "2=Local|file:///etc/passwd\r\n3=Courier|http://lab.example/courier.html');\n");
        file.close();
        QCOMPARE(runFieldpostctl(dir.path(), {"script", sql}).exitCode, 0);
        // Each entry is printed as number, caption and address, separated by tabs, one entry per
        // line.
        QCOMPARE(
            runFieldpostctl(dir.path(), {"help-entries"}).out,
            QStringLiteral(
                "1\tManual\thttps://lab.example/manual.pdf\n2\tCourier\thttp://lab.example/courier.html\n"));
    }
};

QTEST_GUILESS_MAIN(TestAccountCommands)
#include "TestAccountCommands.moc"

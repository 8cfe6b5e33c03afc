/*
 * Runs fieldpostctl through ctl, which starts the binary with --home and an environment of the
 * caller's choice. It checks what reaches an administrator: exit codes, standard output and the
 * text on standard error. All slots share one temporary folder initialised once, so a test that
 * stores something, such as VALID.CODE or a patient, removes it again before it ends.
 * setValidationCode stores a validation library through the script command, the same path an
 * administrator would use to mend it.
 */
#include "link/LinkSettings.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// fieldpostctl on the workstation folder home, in the given environment.
CommandRun ctl(const QString& home, const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // Waits at most 60 seconds; the exit code and both streams are read either way and decoded as
    // UTF-8.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FIELDPOSTCTL), QStringList{"--home", home} + args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void setValidationCode(const QString& home, const QString& code)
{
    const QString script = QDir(home).filePath("valid-code.sql");
    // Single quotes are doubled for the SQL literal: code a'b is written as 'a''b'.
    TestData::writeFile(script, "EXECUTE PROCEDURE ADD_CONFIG('VALID.CODE', '', '" +
                                    code.toUtf8().replace("'", "''") + "');\n");
    const CommandRun run = ctl(home, {"script", script});
    // A failed QVERIFY here returns from this helper only, while QTest still records the failure
    // for the running test.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}
} // namespace

// What an administrator meets on the command line of a site: messages that say what to do, and
// nothing that stops the commands able to mend the site.
class TestCommandDiagnostics : public QObject
{
    Q_OBJECT
    QTemporaryDir dir{TempWorkstation::temporaryRoot()};

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QCOMPARE(ctl(dir.path(), {"init-db"}).exitCode, 0);
    }

    // A laboratory's library that does not run is reported, the built-in one serves, and the
    // script command can replace it.
    void brokenValidationCodeIsANotice()
    {
        // The body leaves an expression unfinished, so the library cannot run. eval still answers
        // True from the built-in library, exits with 0, and reports the reason on standard error.
        setValidationCode(dir.path(), "Function between(x, a, b)\nbetween = ((\nEnd Function");
        const CommandRun broken = ctl(dir.path(), {"eval", "between(5,1,10)"});
        QCOMPARE(broken.exitCode, 0);
        QCOMPARE(broken.out, QString("True\n"));
        QVERIFY2(
            broken.err.startsWith("Validation code not used: The validation code VALID.CODE cannot be run: "),
            qPrintable(broken.err));
        QVERIFY2(
            broken.err.contains("The built-in validation library is used until VALID.CODE is corrected."),
            qPrintable(broken.err));

        // A library that runs replaces the built-in between: its LAB answer shows which one was
        // used, and standard error stays empty.
        setValidationCode(dir.path(), "Function between(x, a, b)\nbetween = \"LAB\"\nEnd Function");
        const CommandRun mended = ctl(dir.path(), {"eval", "between(5,1,10)"});
        QCOMPARE(mended.exitCode, 0);
        QCOMPARE(mended.out, QString("LAB\n"));
        QCOMPARE(mended.err, QString());
        // Clears VALID.CODE so that later tests in the shared folder use the built-in library.
        setValidationCode(dir.path(), "");
    }

    // Without a desktop login there is no runtime folder; Qt's complaint about it is no message
    // for an administrator.
    void noQtWarnings_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("text command") << QStringList{"status"};
        // A command that draws a label into a PNG, besides one that only prints.
        QTest::newRow("drawing command") << QStringList{"label-png", "999", dir.filePath("label.png")};
    }
    void noQtWarnings()
    {
        QFETCH(QStringList, args);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without XDG_RUNTIME_DIR and QT_QPA_PLATFORM, the process runs as it would without a
        // desktop login.
        environment.remove("XDG_RUNTIME_DIR");
        environment.remove("QT_QPA_PLATFORM");
        const CommandRun run = ctl(dir.path(), args, environment);
        // Every non-empty line on standard error must be the program's own; an empty standard
        // error passes.
        for (const QString& line : run.err.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith("fieldpostctl: "), qPrintable(run.err));
    }

    void logSwitch_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("logged");
        // With --log the debug file is written; without the switch it is not.
        QTest::newRow("--log") << QStringList{"--log"} << true;
        QTest::newRow("no switch") << QStringList{} << false;
    }
    void logSwitch()
    {
        REQUIRE_LABSIM();
        QFETCH(QStringList, options);
        QFETCH(bool, logged);
        // Removed first, so that its existence afterwards comes from this run alone.
        QFile::remove(dir.filePath("DebugFile.txt"));
        // ping needs the server list and CA file to be stored.
        QCOMPARE(ctl(dir.path(), {"put", LinkSettings::kServerList, Labsim::listUrl()}).exitCode, 0);
        QCOMPARE(ctl(dir.path(), {"put", LinkSettings::kCaFile, Labsim::caFile()}).exitCode, 0);
        const CommandRun ping = ctl(dir.path(), options + QStringList{"ping"});
        QVERIFY2(ping.exitCode == 0, qPrintable(ping.err));
        QCOMPARE(QFile::exists(dir.filePath("DebugFile.txt")), logged);
        if (logged)
            QVERIFY(TestData::readFile(dir.filePath("DebugFile.txt")).contains(" - Connection Avail\r\n"));
    }

    // One stored control character would hold back the order document of the whole list.
    void controlCharacterIsRefusedNamingTheField()
    {
        const CommandRun refused = ctl(dir.path(), {"add-patient", "--last", "ESC\x1bX", "--first", "A"});
        QCOMPARE(refused.exitCode, 1);
        // The escape is the fourth character of ESC\x1bX, counted from 1, and its code is shown in
        // hex.
        QVERIFY2(refused.err.contains("PLAST holds a control character (0x1B) at position 4"),
                 qPrintable(refused.err));
        const CommandRun added = ctl(dir.path(), {"add-patient", "--last", "ESCX", "--first", "A"});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        // Empties the list so that the patient added here does not reach later tests.
        QCOMPARE(ctl(dir.path(), {"clear-list"}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestCommandDiagnostics)
#include "TestCommandDiagnostics.moc"

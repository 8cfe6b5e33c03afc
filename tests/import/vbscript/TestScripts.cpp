/*
 * Runs every .vbs case file found under the test data folder as its own row, in sorted order, each
 * in a fresh engine with a fixed clock. Plain lines collect in a buffer that is added to the
 * engine before each check, so definitions and assignments are in place when the check runs.
 * Failures are gathered rather than stopping the test, so one file reports all its wrong lines at
 * once.
 */
#include "base/Clock.h"
#include "import/vbscript/Engine.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestData.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

// Runs the engine's script cases under tests/data/vbscript, one folder per feature. In a case file
// every line ending in "' expect: VALUE" is an expression whose text must be VALUE (<Empty> and
// <Null> name those values); a line ending in "' error: TEXT" is a statement that must fail with a
// message containing TEXT; all other lines are code, run before the next check.
class TestScripts : public QObject
{
    Q_OBJECT
private slots:
    void scripts_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator files(TestData::path(QStringLiteral("vbscript")), {QStringLiteral("*.vbs")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths << files.next();
        // QDirIterator gives no fixed order, so the rows are sorted to keep them stable from run
        // to run.
        paths.sort();
        QVERIFY(!paths.isEmpty());
        for (const QString& path : paths) {
            // The row name is the last two path parts, e.g. ".../vbscript/strings/mid.vbs" becomes
            // "strings/mid.vbs".
            const QString name = path.section(u'/', -2);
            QTest::newRow(qPrintable(name)) << path;
        }
    }

    void scripts()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');

        ScriptedPrompter prompter;
        FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
        vbs::Engine engine(prompter, clock);
        QStringList failures;
        QString code;
        int checks = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const QString where = QStringLiteral("line %1: %2").arg(i + 1).arg(line.trimmed());
            // The last marker on the line counts, so the marker text may also appear earlier in
            // the line, inside a string.
            const qsizetype expectAt = line.lastIndexOf(QLatin1String("' expect:"));
            const qsizetype errorAt = line.lastIndexOf(QLatin1String("' error:"));
            if (expectAt < 0 && errorAt < 0) {
                code += line + u'\n';
                continue;
            }
            ++checks;
            try {
                // The pending code is added even when it is empty. If it fails, the failure is
                // noted and the check below still runs.
                engine.addCode(code);
            } catch (const vbs::ScriptError& e) {
                failures << where + QLatin1String(" -- code before it failed: ") + e.message();
            }
            code.clear();
            if (expectAt >= 0) {
                // 9 is the length of "' expect:".
                const QString expected = line.mid(expectAt + 9).trimmed();
                try {
                    // The expression is everything before the marker, untrimmed.
                    const vbs::Variant value = engine.eval(line.left(expectAt));
                    // Empty is tested before Null, so each gets its own name and neither falls
                    // through to toDisplayText.
                    const QString actual = value.isEmpty()  ? QStringLiteral("<Empty>")
                                           : value.isNull() ? QStringLiteral("<Null>")
                                                            : value.toDisplayText();
                    if (actual != expected)
                        failures << where + QLatin1String(" -- got: ") + actual;
                } catch (const vbs::ScriptError& e) {
                    failures << where + QLatin1String(" -- error: ") + e.message();
                }
                continue;
            }
            // 8 is the length of "' error:".
            const QString expected = line.mid(errorAt + 8).trimmed();
            try {
                // Goes through addCode, not eval, so the text runs as a statement. Succeeding
                // counts as a failure.
                engine.addCode(line.left(errorAt).trimmed());
                failures << where + QLatin1String(" -- no error");
            } catch (const vbs::ScriptError& e) {
                if (!e.message().contains(expected))
                    failures << where + QLatin1String(" -- other error: ") + e.message();
            }
        }
        QVERIFY2(checks > 0, "a case file without checks");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestScripts)
#include "TestScripts.moc"

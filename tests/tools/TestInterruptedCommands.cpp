#include "store/Database.h"
#include "tests/support/FieldpostctlRun.h"
#include "tests/support/TempWorkstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
const DatabaseLogin kLogin{"SYSDBA", "plinthova"};
const QString kDatabase = QStringLiteral("WEBDAV_NEW.FDB");

QStringList rows(Database& db, const QString& sql)
{
    QStringList result;
    QSqlQuery query = db.exec(sql);
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

// Every user object with its shape: columns in order, procedure parameters and bodies, view
// grants and dependencies.
QStringList schemaOf(const QString& file)
{
    Database db(file, kLogin);
    db.open();
    return rows(db,
                "select trim(rdb$relation_name) || '.' || trim(rdb$field_name) || ':' || rdb$field_position "
                "from rdb$relation_fields where rdb$system_flag = 0 order by 1") +
           rows(db, "select trim(rdb$procedure_name) || '(' || rdb$parameter_type || '):' || "
                    "trim(rdb$parameter_name) "
                    "from rdb$procedure_parameters where rdb$system_flag = 0 order by 1") +
           rows(db, "select trim(rdb$procedure_name) || ' ' || rdb$procedure_source from rdb$procedures "
                    "where rdb$system_flag = 0 order by rdb$procedure_name") +
           rows(
               db,
               "select trim(rdb$relation_name) || ' ' || trim(rdb$user) || ' ' || trim(rdb$privilege) || "
               "rdb$grant_option from rdb$user_privileges where rdb$relation_name starting 'V_' order by 1") +
           rows(db, "select trim(rdb$dependent_name) || ' on ' || trim(rdb$depended_on_name) || '.' || "
                    "coalesce(trim(rdb$field_name), '') from rdb$dependencies "
                    "where rdb$dependent_name not starting 'RDB$' order by 1");
}

// Starts a command and kills it with SIGKILL after the delay. The engine's shared lock files
// go to a folder of their own: a process killed while it holds one of their mutexes would stop
// every other process of the machine that uses the engine.
void killAfter(const QString& home, const QStringList& args, int delayMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FIREBIRD_LOCK", home + "/engine-locks");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FIELDPOSTCTL), QStringList{"--home", home} + args);
    QVERIFY(process.waitForStarted());
    QThread::msleep(delayMs);
    process.kill();
    process.waitForFinished();
}

int millisecondsOf(const QString& home, const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    const CommandRun run = runFieldpostctl(home, args);
    if (run.exitCode != 0)
        qWarning() << run.err;
    return int(timer.elapsed());
}

// Kill moments spread over an uninterrupted run, which the load of the machine stretches.
QList<int> killMoments(int runMs, int count)
{
    QList<int> moments;
    for (int i = 0; i < count; ++i)
        moments.append(runMs * (i + 1) / (count + 1));
    return moments;
}
} // namespace

class TestInterruptedCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir root{TempWorkstation::temporaryRoot()};

    QString folder(const QString& name)
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    QString databaseIn(const QString& name) { return QDir(folder(name)).filePath(kDatabase); }

private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QCOMPARE(runFieldpostctl(folder("base"), {"init-db"}).exitCode, 0);
        QVERIFY(QFile::copy(databaseIn("base"), databaseIn("upgraded")));
        QCOMPARE(runFieldpostctl(folder("upgraded"), {"status"}).exitCode, 0);
    }

    // The first start's upgrade, killed at any moment, is completed by the next start.
    void upgradeKilledAnywhereIsCompletedNextTime()
    {
        const QStringList expected = schemaOf(databaseIn("upgraded"));
        QVERIFY(expected.join('\n').contains("PAT_EXPORT(1):RLABID"));
        QVERIFY(QFile::copy(databaseIn("base"), databaseIn("timed")));
        const int runMs = millisecondsOf(folder("timed"), {"status"});
        int interrupted = 0;
        for (const int delay : killMoments(runMs, 12)) {
            const QString home = folder(QStringLiteral("upgrade-%1").arg(delay));
            QVERIFY(QFile::copy(databaseIn("base"), databaseIn(QFileInfo(home).fileName())));
            killAfter(home, {"status"}, delay);
            const CommandRun next = runFieldpostctl(home, {"status"});
            QVERIFY2(next.exitCode == 0, qPrintable(next.err));
            interrupted += next.out.contains("SchemaUpgraded=true") ? 1 : 0;
            QCOMPARE(schemaOf(QDir(home).filePath(kDatabase)), expected);
        }
        // at least some kills must have hit the upgrade itself
        QVERIFY2(interrupted > 0, qPrintable(QString("run of %1 ms").arg(runMs)));
    }

    // An interrupted init-db leaves either no database or a whole one, never a file that refuses
    // to be replaced.
    void initDbKilledAnywhereLeavesNoBrokenFile()
    {
        const QStringList expected = schemaOf(databaseIn("base"));
        const int runMs = millisecondsOf(folder("init-timed"), {"init-db"});
        int withoutFile = 0;
        for (const int delay : killMoments(runMs, 8)) {
            const QString home = folder(QStringLiteral("init-%1").arg(delay));
            killAfter(home, {"init-db"}, delay);
            const QString file = QDir(home).filePath(kDatabase);
            if (!QFile::exists(file)) {
                ++withoutFile;
                const CommandRun again = runFieldpostctl(home, {"init-db"});
                QVERIFY2(again.exitCode == 0, qPrintable(again.err));
                QCOMPARE(QDir(home).entryList(QDir::Files), QStringList{kDatabase});
            }
            QCOMPARE(schemaOf(file), expected);
        }
        QVERIFY2(withoutFile > 0, qPrintable(QString("run of %1 ms").arg(runMs)));
    }
};

QTEST_GUILESS_MAIN(TestInterruptedCommands)
#include "TestInterruptedCommands.moc"

/*
 * Runs the fieldpostctl command line in a temporary folder to check label-png, which writes a
 * patient's first label as a PNG image. initTestCase builds one database for every case: a
 * catalogue with CBC, patient 1 with CBC and patient 2 with no procedures. Failing runs must exit
 * with 1, print a message and leave no file.
 */
#include "tests/support/FieldpostctlRun.h"
#include "tests/support/TestData.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CommandRun;
} // namespace

class TestLabelPngCommand : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Fails the case, showing the arguments and the error output, when fieldpostctl exits
    // non-zero.
    void succeed(const QStringList& args)
    {
        const Run run = runFieldpostctl(dir.path(), args);
        QVERIFY2(run.exitCode == 0, qPrintable(args.join(' ') + ": " + run.err));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TestData::writeFile(dir.filePath("catalogue.sql"),
                            "EXECUTE PROCEDURE DEPT_UPDATE(30, 'HEMATOLOGY', 'HEM');\n"
                            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) "
                            "VALUES ('CBC', 'CBC', 30, 'R');\n");
        succeed({"init-db"});
        succeed({"script", dir.filePath("catalogue.sql")});
        succeed(
            {"add-patient", "--last", "DOE", "--first", "JANE", "--bdate", "03/04/1990", "--proc", "CBC"});
        succeed({"add-patient", "--last", "ROE", "--first", "RITA", "--bdate", "03/04/1990"});
    }

    void writesTheFirstLabelAt200Dpi()
    {
        const QString png = dir.filePath("label.png");
        const Run run = runFieldpostctl(dir.path(), {"label-png", "1", png});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QImage image;
        QVERIFY(image.load(png, "PNG"));
        // 450 by 250 dots; 7874 dots per metre is 200 dots per inch (200 / 0.0254).
        QCOMPARE(image.size(), QSize(450, 250));
        QCOMPARE(image.dotsPerMeterX(), 7874);
    }

    void refusesWhatHasNoLabel_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no procedures") << QStringList{"label-png", "2", "OUT"} << "has no procedures";
        // A LABID that is not a plain number, such as "1;", is reported as a missing patient,
        // quoted as given.
        QTest::newRow("no such patient")
            << QStringList{"label-png", "77", "OUT"} << "no patient with LABID \"77\"";
        QTest::newRow("not a number")
            << QStringList{"label-png", "1;", "OUT"} << "no patient with LABID \"1;\"";
        QTest::newRow("no file named")
            << QStringList{"label-png", "1"} << "usage: fieldpostctl label-png LABID OUT.png";
        QTest::newRow("folder not there") << QStringList{"label-png", "1", "/no/such/folder/x.png"}
                                          << "could not be written to \"/no/such/folder/x.png\"";
    }
    void refusesWhatHasNoLabel()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // OUT becomes a path in the temporary folder; rows without OUT keep their arguments.
        args.replaceInStrings("OUT", dir.filePath("x.png"));
        const Run run = runFieldpostctl(dir.path(), args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refused command must not leave an output file behind.
        QVERIFY(!QFile::exists(dir.filePath("x.png")));
    }
};

QTEST_GUILESS_MAIN(TestLabelPngCommand)
#include "TestLabelPngCommand.moc"

/*
 * Checks Settings kept in the CONFIG table of a TempDatabase: reading with a default, long text
 * stored beside the value, and refusals that leave stored data unchanged. There is no init slot,
 * so one fixture serves every test in the object, and each row and test uses its own setting name.
 */
#include "base/Errors.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
    TempDatabase fixture;
    // Initialised from fixture, which is declared above it and so is constructed first.
    Settings* settings = &fixture.settings();

private slots:
    void getSetting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored"); // null: no row
        QTest::addColumn<QString>("expected");
        // A missing row, an empty value and an all-blank value all fall back to the default, while
        // a value with a leading blank is returned as stored.
        QTest::newRow("missing row gives default") << "X.MISSING" << QString() << "dflt";
        QTest::newRow("blank value gives default") << "X.BLANK"
                                                   << "   "
                                                   << "dflt";
        QTest::newRow("empty value gives default") << "X.EMPTY"
                                                   << ""
                                                   << "dflt";
        QTest::newRow("leading blank kept") << "X.FLAG"
                                            << " T"
                                            << " T";
        // Quotes and SQL text in a name are stored and found as an ordinary name.
        QTest::newRow("quote in the name") << "X.O'BRIEN"
                                           << "yes"
                                           << "yes";
        QTest::newRow("SQL in the name stays a name") << "X' OR ''='"
                                                      << "inj"
                                                      << "inj";
        QTest::newRow("accented value") << "X.NAME"
                                        << QString::fromUtf8("PE\xC3\x91"
                                                             "A \xE2\x82\xAC")
                                        << QString::fromUtf8("PE\xC3\x91"
                                                             "A \xE2\x82\xAC");
        // 1024 characters are accepted here; 1025 are refused further down.
        QTest::newRow("long value") << "X.LONG" << QString(1024, u'v') << QString(1024, u'v');
    }
    void getSetting()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // A null stored value means no row is written before the read.
        if (!stored.isNull())
            settings->PutSetting(name, stored);
        QCOMPARE(settings->GetSetting(name, "dflt"), expected);
    }

    void longTextAndOverwrite()
    {
        const QString script = QString("Function f(x)\r\n  f = x & \"'\"\r\nEnd Function\r\n").repeated(2000);
        // The third argument is the long text, 2000 repeats of a script fragment. GetSettingText
        // reads it back whole, while GetSetting still returns the short value.
        settings->PutSetting("VALID.CODE", "1", script);
        QCOMPARE(settings->GetSettingText("VALID.CODE"), script);
        QCOMPARE(settings->GetSetting("VALID.CODE"), QString("1"));
        // an ordinary write empties the long text
        settings->PutSetting("VALID.CODE", "2");
        QCOMPARE(settings->GetSettingText("VALID.CODE"), QString());
        QCOMPARE(settings->GetSettingText("NO.SUCH.KEY"), QString());
    }

    void valueTooLongOrNotWindows1252IsRefusedAndNothingChanges()
    {
        settings->PutSetting("X.KEEP", "old");
        // Each failed write changes nothing, and the old value is still read afterwards.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, settings->PutSetting("X.KEEP", QString(1025, u'x')));
        QVERIFY_THROWS_EXCEPTION(FieldpostError,
                                 settings->PutSetting("X.KEEP", QString::fromUtf8("\xE6\x9D\xB1")));
        QCOMPARE(settings->GetSetting("X.KEEP"), QString("old"));
    }

    void emptyNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyNameIsRefused()
    {
        QFETCH(QString, name);
        try {
            settings->PutSetting(name, "value");
            QFAIL("stored under an empty name");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().contains("empty setting name"), qPrintable(e.message()));
        }
        // Empty and all-blank names throw before anything is written, so CONFIG holds no row whose
        // trimmed name is empty.
        QCOMPARE(fixture.database().scalar("select count(*) from CONFIG where trim(VNAME) = ''").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"

/*
 * Checks the reader of the INI-style view against a hand-edited text that holds the lines a reader
 * must pass over. Each lookup runs twice: once on a view parsed from the text and once on that
 * view saved as hl7.ini and loaded back, so both paths must agree. Sections are found by index,
 * and values and component marks are asked of that index. A missing file must load as an empty
 * view.
 */
#include "import/hl7/Hl7View.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// A hand-edited view, with the lines an INI reader passes over.
const QString kView = QStringLiteral("ORPHAN=before any section\r\n"
                                     "; comment\r\n"
                                     "[PID]\r\n"
                                     "PID.3=A123\r\n"
                                     " pid.5 = x=y  \r\n"
                                     "PID.3=second\r\n"
                                     "[]\r\n"
                                     "PID.9=after an empty header\r\n"
                                     "[pid]\r\n"
                                     "PID.4=in a repeated section\r\n"
                                     "[OBX-1]\r\n"
                                     "OBX.5.1=a\r\n"
                                     "OBX.5.3=c\r\n"
                                     "OBX.6.07=leading zero\r\n"
                                     "junk line\r\n"
                                     "OBX.7=Müller\r\n");
} // namespace

class TestHl7View : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a section, a key, the expected text and whether the key exists; an absent key
    // is expected to give a null value whose text is empty.
    void readsLikeTheFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        // PID.3 appears twice in the section, and the first line is the one expected to answer.
        QTest::newRow("plain") << "PID"
                               << "PID.3"
                               << "A123" << true;
        QTest::newRow("section and key without case") << "pid"
                                                      << "pid.3"
                                                      << "A123" << true;
        // The key matches after trimming, but the value is everything after the first equals sign,
        // blanks and the second equals sign included.
        QTest::newRow("value exactly as written") << "PID"
                                                  << "PID.5"
                                                  << " x=y  " << true;
        QTest::newRow("empty header starts nothing") << "PID"
                                                     << "PID.9"
                                                     << "after an empty header" << true;
        // The later header spelled [pid] opens no section that this name reaches, because section
        // lookup lands on the first one.
        QTest::newRow("repeated section unreachable") << "PID"
                                                      << "PID.4"
                                                      << "" << false;
        QTest::newRow("key before any section") << "PID"
                                                << "ORPHAN"
                                                << "" << false;
        // The line without an equals sign is passed over, and the section goes on past it.
        QTest::newRow("after a junk line") << "OBX-1"
                                           << "OBX.7"
                                           << "Müller" << true;
        QTest::newRow("missing key") << "OBX-1"
                                     << "OBX.5.2"
                                     << "" << false;
    }
    void readsLikeTheFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, found);
        QTemporaryDir dir;
        const QString path = dir.filePath("hl7.ini");
        Hl7View::fromText(kView).save(path);
        for (const Hl7View& view : {Hl7View::fromText(kView), Hl7View::load(path)}) {
            const int index = view.section(section);
            QVERIFY(index >= 0);
            QCOMPARE(view.value(index, key).toString(), value);
            QCOMPARE(!view.value(index, key).isNull(), found);
        }
    }

    // A key is marked as having components when a key one level deeper exists in the same section,
    // compared without case. OBX.6.07, with its leading zero, is expected not to mark OBX.6, and
    // marks do not carry into other sections.
    void componentMarks()
    {
        const Hl7View view = Hl7View::fromText(kView);
        const int obx = view.section(u"obx-1");
        QVERIFY(view.hasComponents(obx, u"OBX.5"));
        QVERIFY(view.hasComponents(obx, u"obx.5"));
        QVERIFY(!view.hasComponents(obx, u"OBX.5.1"));
        QVERIFY(!view.hasComponents(obx, u"OBX.6"));
        QVERIFY(!view.hasComponents(view.section(u"PID"), u"OBX.5"));
    }

    // A file that does not exist raises no error here; it loads as a view with no sections and no
    // text.
    void missingFileIsEmpty()
    {
        QTemporaryDir dir;
        const Hl7View view = Hl7View::load(dir.filePath("hl7.ini"));
        QCOMPARE(view.section(u"PID"), -1);
        QVERIFY(view.text().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHl7View)
#include "TestHl7View.moc"

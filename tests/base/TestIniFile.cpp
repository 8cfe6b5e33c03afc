/*
 * Tests IniFile and IniStore. IniFile is parsed from text and looked up without regard to case. It
 * is edited in place without disturbing other lines. IniStore reads and writes named files in a
 * program folder, matching file names in any case and using Windows-1252 bytes. A failed write
 * must leave the old file whole.
 */
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/IniStore.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row is looked up in the fixed text built in read().
        QTest::newRow("plain") << "Servers"
                               << "DNS1"
                               << "https://a.example/svc";
        QTest::newRow("section and key without case") << "servers"
                                                      << "dns1"
                                                      << "https://a.example/svc";
        // Blanks around the key and the value are trimmed.
        QTest::newRow("blanks around value dropped") << "Servers"
                                                     << "DNS2"
                                                     << "b value";
        // Only the outer pair of quotes is removed, and the quotes inside are kept.
        QTest::newRow("double quotes dropped once") << "Rules"
                                                    << "Q1"
                                                    << "say \"x\"";
        QTest::newRow("single quotes dropped") << "Rules"
                                               << "Q2"
                                               << "abc";
        // An opening quote with no match stays part of the value.
        QTest::newRow("unmatched quote kept") << "Rules"
                                              << "Q3"
                                              << "\"abc";
        // Only the first '=' splits the key from the value.
        QTest::newRow("inner equals kept") << "Rules"
                                           << "EXPR"
                                           << "a=b";
        // A missing key or section gives an empty string, not an error.
        QTest::newRow("missing key") << "Servers"
                                     << "NOPE"
                                     << "";
        QTest::newRow("missing section") << "Nope"
                                         << "DNS1"
                                         << "";
        QTest::newRow("first of duplicates wins") << "Servers"
                                                  << "DUP"
                                                  << "first";
        // A junk line and a line with an empty key do not stop the keys after them from being
        // read.
        QTest::newRow("key after junk line") << "Rules"
                                             << "AFTER"
                                             << "ok";
    }
    void read()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The header "[ Rules ]" has blanks inside its brackets and must still match "Rules".
        const IniFile ini = IniFile::fromText(QStringLiteral("; comment\r\n"
                                                             "[Servers]\r\n"
                                                             "DNS1=https://a.example/svc\r\n"
                                                             "  DNS2 =   b value   \r\n"
                                                             "DUP=first\r\n"
                                                             "DUP=second\r\n"
                                                             "\r\n"
                                                             "[ Rules ]\r\n"
                                                             "Q1=\"say \"x\"\"\r\n"
                                                             "Q2='abc'\r\n"
                                                             "Q3=\"abc\r\n"
                                                             "this line is junk\r\n"
                                                             "=no key\r\n"
                                                             "EXPR=a=b\r\n"
                                                             "AFTER=ok\r\n"));
        QCOMPARE(ini.value(section, key), value);
    }

    void writeKeepsOtherLines()
    {
        IniFile ini = IniFile::fromText("junk line\n[A]\nX=1\n\n[B]\nY=2\n");
        // Setting the same value through a key in another case is no change.
        ini.setValue("a", "x", "1");
        QVERIFY(!ini.isModified());
        // The existing X line is rewritten under the case given here. A new key goes at the end of
        // its section, before the blank line, and a new section goes at the end of the text. The
        // output uses CRLF even though the input used LF.
        ini.setValue("A", "x", "one");
        ini.setValue("A", "Z", "new");
        ini.setValue("C", "K", "v");
        QVERIFY(ini.isModified());
        QCOMPARE(ini.text(),
                 QString("junk line\r\n[A]\r\nx=one\r\nZ=new\r\n\r\n[B]\r\nY=2\r\n[C]\r\nK=v\r\n"));
        // Keys and sections come back in file order, in the case they are written.
        QCOMPARE(ini.keys("A"), QStringList({"x", "Z"}));
        QCOMPARE(ini.sections(), QStringList({"A", "B", "C"}));
    }

    void storeFindsFileInAnyCaseAndWritesOnlyOnChange()
    {
        QTemporaryDir dir;
        TestData::writeFile(dir.filePath("servers_dns_emp.ini"), "[DNS]\r\nDNS1=https://one/\r\n");
        IniStore store{ProgramFolder(dir.path())};
        // The lowercase file is found through an uppercase name, and section and key also match in
        // any case.
        QCOMPARE(store.IniRead("SERVERS_DNS_EMP", "dns", "dns1"), QString("https://one/"));
        QCOMPARE(store.IniRead("MISSING", "x", "y"), QString());

        // Writing to an existing file keeps its name and does not create an uppercase twin.
        store.IniWrite("SERVERS_DNS_EMP", "DNS", "DNS2", "https://two/");
        QCOMPARE(TestData::readFile(dir.filePath("servers_dns_emp.ini")),
                 QByteArray("[DNS]\r\nDNS1=https://one/\r\nDNS2=https://two/\r\n"));
        QVERIFY(!QFile::exists(dir.filePath("SERVERS_DNS_EMP.INI")));

        // A new file takes the name as given, plus ".INI".
        store.IniWrite("ERROR_DNS", "ERROR_DNS", "DNS1", "x TIME:y");
        QCOMPARE(TestData::readFile(dir.filePath("ERROR_DNS.INI")),
                 QByteArray("[ERROR_DNS]\r\nDNS1=x TIME:y\r\n"));
    }

    void windows1252BytesRoundTrip()
    {
        QTemporaryDir dir;
        IniStore store{ProgramFolder(dir.path())};
        store.IniWrite("NAMES", "N", "K", QString::fromUtf8("MU\xC3\x91OZ \xE2\x82\xAC"));
        // The value is written as single bytes and reads back as the same string.
        QCOMPARE(TestData::readFile(dir.filePath("NAMES.INI")), QByteArray("[N]\r\nK=MU\xD1OZ \x80\r\n"));
        QCOMPARE(store.IniRead("NAMES", "N", "K"), QString::fromUtf8("MU\xC3\x91OZ \xE2\x82\xAC"));
    }

    void unwritableFolderLeavesFileAndThrows()
    {
        QTemporaryDir dir;
        TestData::writeFile(dir.filePath("IMPORT.INI"), "[S]\r\nK=old\r\n");
        // With the folder read-only, the write is expected to throw a message naming the file.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        IniStore store{ProgramFolder(dir.path())};
        bool threw = false;
        try {
            store.IniWrite("IMPORT", "S", "K", "new");
        } catch (const FieldpostError& e) {
            // A throw counts only when its message names the file.
            threw = e.message().contains("IMPORT.INI");
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // root may write anywhere; the file must then hold the new value, whole
        const QByteArray after = TestData::readFile(dir.filePath("IMPORT.INI"));
        // Either the write threw and the old contents remain, or it succeeded and the new contents
        // are there whole. Neither case allows a partial file.
        QVERIFY(threw ? after == "[S]\r\nK=old\r\n" : after == "[S]\r\nK=new\r\n");
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"

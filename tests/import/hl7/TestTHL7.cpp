/*
 * Drives the HL7 parser through its public calls: loading a message from a file or from text, the
 * view it saves as hl7.ini in the program folder, and the lookups an import makes by address. Most
 * tests build a Loaded fixture, which writes the message into a temporary folder and loads it, and
 * then compare answers or the saved view text. A second parser on the same folder checks that the
 * saved file alone gives the same answers. Failure cases expect FieldpostError and check what
 * view, if any, is left answering.
 */
#include "base/CommaText.h"
#include "base/Errors.h"
#include "import/hl7/THL7.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
// PID has two empty fields, so the view below has no PID.2 or PID.4, yet its COUNT is 5.
const QByteArray kSmallMessage = "MSH|^~\\&|APP\rPID|1||A123||DOE^JOHN\r";
// Each segment gets a section with one key per non-empty field or component, and COUNT closes the
// section. A Message section lists the segment names, each followed by a comma. MSH counts its own
// name as field 1, which puts its encoding characters in MSH.2.
const QString kSmallView = QStringLiteral("[MSH]\r\nMSH.1=MSH\r\nMSH.2=^~\\&\r\nMSH.3=APP\r\nCOUNT=3\r\n\r\n"
                                          "[PID]\r\nPID.0=PID\r\nPID.1=1\r\nPID.3=A123\r\nPID.5.1=DOE\r\n"
                                          "PID.5.2=JOHN\r\nCOUNT=5\r\n\r\n"
                                          "[Message]\r\nSegmentList=MSH,PID,\r\nSegmentMult=\r\n\r\n");

// A workstation folder with a parser that has loaded one message file.
struct Loaded
{
    // dir is declared before parser, so the temporary folder is already constructed when this
    // initialiser reads its path; swapping the two members would read a folder object not yet
    // made.
    explicit Loaded(const QByteArray& message) : parser(ProgramFolder(dir.path()))
    {
        TestData::writeFile(source(), message);
        // Here the second argument is true and the first is a file path; the tests pass false when
        // the first is message text.
        parser.LoadMessage(source(), true);
    }
    QString source() const { return dir.filePath("order.hl7"); }
    QString viewFileText() const { return QString::fromLatin1(TestData::readFile(dir.filePath("hl7.ini"))); }

    QTemporaryDir dir;
    THL7 parser;
};

QByteArray ormMessage()
{
    return TestData::read("hl7/orm.hl7");
}
} // namespace

class TestTHL7 : public QObject
{
    Q_OBJECT
private slots:
    void viewOfMessage_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("CR line ends") << kSmallMessage;
        QTest::newRow("LF line ends") << QByteArray(kSmallMessage).replace('\r', '\n');
        QTest::newRow("CR LF line ends") << QByteArray(kSmallMessage).replace("\r", "\r\n");
        // CR, LF and CR LF line ends, and blank or whitespace-only lines between segments, must
        // all give the same view.
        QTest::newRow("blank lines between segments")
            << QByteArray(kSmallMessage).replace("\r", "\r\n \t\r\n\r");
    }
    void viewOfMessage()
    {
        QFETCH(QByteArray, message);
        Loaded loaded(message);
        QVERIFY(loaded.parser.isLoaded());
        QCOMPARE(loaded.viewFileText(), kSmallView);
        // kSmallView holds 18 line breaks, so split gives 19 pieces, the last one empty; mid keeps
        // the first 18, so lines() must match the view without that trailing empty piece.
        QCOMPARE(loaded.parser.lines(), kSmallView.split("\r\n").mid(0, kSmallView.count("\r\n")));

        THL7 fromText;
        fromText.LoadMessage(QString::fromLatin1(message), false);
        QCOMPARE(fromText.lines().join("\r\n") + "\r\n", kSmallView);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::newRow("component") << "PID.5.1"
                                   << "DOE";
        QTest::newRow("address without case") << "pid.5.2"
                                              << "JOHN";
        // A field asked for as a whole comes back with its components joined again by '^', inner
        // empty ones included.
        QTest::newRow("field of components joined") << "PID.5"
                                                    << "DOE^JOHN^PAUL^^MR";
        QTest::newRow("inner empty components kept") << "PID.3"
                                                     << "A123^^^REFLAB^PI";
        QTest::newRow("plain field") << "PID.8"
                                     << "M";
        QTest::newRow("segment name is field 0") << "PID.0"
                                                 << "PID";
        QTest::newRow("MSH name is field 1") << "MSH.1"
                                             << "MSH";
        QTest::newRow("encoding characters one value") << "MSH.2"
                                                       << "^~\\&";
        QTest::newRow("sending application") << "MSH.3"
                                             << "CLINICEHR";
        QTest::newRow("late field") << "IN1.36"
                                    << "XGH889912345";
        QTest::newRow("visit room") << "PV1.3.2"
                                    << "214";
        QTest::newRow("repeated name means first") << "OBR.4.1"
                                                   << "CBC";
        QTest::newRow("second occurrence") << "OBR-2.4.1"
                                           << "BMP";
        QTest::newRow("first of four OBX") << "OBX.5"
                                           << "70";
        QTest::newRow("third OBX") << "OBX-3.5"
                                   << "1.1";
        // A missing occurrence, field or segment, or an address without a dot, gives empty text
        // rather than an error.
        QTest::newRow("occurrence past the last") << "OBX-9.5"
                                                  << "";
        QTest::newRow("single segment by number") << "PID-1.5.1"
                                                  << "DOE";
        QTest::newRow("note with colon and semicolon")
            << "NTE.3"
            << "Patient fasting since 02:00; draw before medication.";
        QTest::newRow("no dot") << "PID"
                                << "";
        QTest::newRow("missing field") << "PID.99"
                                       << "";
        QTest::newRow("missing segment") << "ZZZ.1"
                                         << "";
    }
    void lookups()
    {
        QFETCH(QString, address);
        QFETCH(QString, value);
        Loaded loaded(ormMessage());
        QCOMPARE(loaded.parser.GetValue(address), value);
    }

    void joinedAndExtraFields()
    {
        Loaded loaded(ormMessage());
        const THL7& p = loaded.parser;
        // Values are joined with the separator. A missing address still adds an empty piece, which
        // leaves the trailing blank in the second case.
        QCOMPARE(p.GetJoinedValues("PID.5.2,PID.5.3", " "), "JOHN PAUL");
        QCOMPARE(p.GetJoinedValues("OBR.16.2,OBR.16.3,ZZZ.1", " "), "SMITH ANN ");
        QCOMPARE(p.GetJoinedValues("", " "), "");
        // Name=address pairs are split at ':'. Each pair is written as NAME="value" followed by a
        // colon, with empty quotes for a missing value.
        QCOMPARE(p.GetExtraFields("XF_A=PID.3.1:XF_B=ZZZ.1"), "XF_A=\"A123\":XF_B=\"\":");
        // Names and addresses are trimmed and names upper-cased. A name with no address gives
        // empty quotes. Text after a second '=' is dropped, so XF_E reads PID.8. A comma list of
        // addresses is joined with '&'.
        QCOMPARE(p.GetExtraFields(" xf_c=pid.8 :XF_D:XF_E=PID.8=PID.3:XF_F=PID.5.1,PID.5.2"),
                 "XF_C=\"M\":XF_D=\"\":XF_E=\"M\":XF_F=\"DOE&JOHN\":");
    }

    void repeatedValues_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QStringList>("items");
        // Each value is quoted, inner quotes are doubled, and a comma follows each one, so
        // CommaText::read recovers the items. A missing address still gives one empty item.
        QTest::newRow("one OBX") << QByteArray("MSH|^~\\&\rOBX|1|NM|1^HEIGHT||70\r") << "OBX.5"
                                 << "\"70\"," << QStringList{"70"};
        QTest::newRow("two OBR in order") << ormMessage() << "OBR.4.1"
                                          << "\"CBC\",\"BMP\"," << QStringList{"CBC", "BMP"};
        QTest::newRow("missing value") << ormMessage() << "ZZZ.1"
                                       << "\"\"," << QStringList{""};
        QTest::newRow("quote inside a value")
            << QByteArray("MSH|^~\\&\rOBX|1||||say \"hi\"\rOBX|2||||a,b\r") << "OBX.5"
            << "\"say \"\"hi\"\"\",\"a,b\"," << QStringList{"say \"hi\"", "a,b"};
    }
    void repeatedValues()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, address);
        QFETCH(QString, values);
        QFETCH(QStringList, items);
        Loaded loaded(message);
        QCOMPARE(loaded.parser.GetRepeatedValues(address), values);
        QCOMPARE(CommaText::read(values), items);
    }

    void observations_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        const QByteArray single = "MSH|^~\\&\rOBX|1|NM|1^HEIGHT||70\r";
        QTest::newRow("single OBX") << single << "HEIGHT"
                                    << "70";
        QTest::newRow("name upper-cased") << single << "height"
                                          << "70";
        // Only the name asked for is upper-cased, so an identifier written in mixed case in the
        // message is not matched.
        QTest::newRow("identifier not in upper case")
            << QByteArray("MSH|^~\\&\rOBX|1|NM|1^Height||70\r") << "HEIGHT"
            << "";
        QTest::newRow("third of four") << ormMessage() << "CREAT"
                                       << "1.1";
        QTest::newRow("not observed") << ormMessage() << "PREGWEEKS"
                                      << "";
        // An empty name matches nothing, even though this message has OBX segments.
        QTest::newRow("empty name") << ormMessage() << ""
                                    << "";
        QTest::newRow("no OBX") << kSmallMessage << "HEIGHT"
                                << "";
    }
    void observations()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, name);
        QFETCH(QString, value);
        Loaded loaded(message);
        QCOMPARE(loaded.parser.GetObxValue(name), value);
    }

    void componentsPastFifty()
    {
        QStringList components;
        for (int c = 1; c <= 60; ++c)
            components.append(QString("c%1").arg(c));
        Loaded loaded("MSH|^~\\&\rZZ1|" + components.join('^').toLatin1() + "\r");
        // A whole field is answered with only its first 50 components, c1 to c50 here, while a
        // component past that stays reachable by its own address.
        QCOMPARE(loaded.parser.GetValue("ZZ1.1"), components.mid(0, 50).join('^'));
        QCOMPARE(loaded.parser.GetValue("ZZ1.1.60"), "c60");
    }

    void messageOnLaterLine()
    {
        Loaded loaded("HELLO WORLD\rMSH|^~\\&|APP\r");
        QVERIFY(loaded.parser.isLoaded());
        // Lines before the MSH line are kept as segments too; this line has no '|', so the whole
        // line is its segment name and its field 0.
        QCOMPARE(loaded.parser.GetValue("HELLO WORLD.0"), "HELLO WORLD");
        QCOMPARE(loaded.parser.GetValue("MSH.3"), "APP");
    }

    void sourcesThatAreNoMessage()
    {
        Loaded loaded(kSmallMessage);
        THL7& parser = loaded.parser;
        // Text with no upper-case MSH segment does not load, yet lines() still holds it, split at
        // both CR LF and CR.
        parser.LoadMessage("first line\r\nmsh|lower case is no message\rthird", false);
        QVERIFY(!parser.isLoaded());
        QCOMPARE(parser.lines(), QStringList({"first line", "msh|lower case is no message", "third"}));
        // the earlier view stays on disk and keeps answering
        QCOMPARE(loaded.viewFileText(), kSmallView);
        QCOMPARE(parser.GetValue("PID.3"), "A123");

        // A missing file also leaves the parser unloaded and without lines, while the view on disk
        // keeps answering.
        parser.LoadMessage(loaded.dir.filePath("missing.hl7"), true);
        QVERIFY(!parser.isLoaded());
        QVERIFY(parser.lines().isEmpty());
        QCOMPARE(parser.GetValue("PID.3"), "A123");
    }

    // Values reach the caller exactly as the saved file reads back, whether answered from memory or
    // from the file by a parser started later.
    void answersAsTheSavedFileReads_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::newRow("equals sign in value") << "ZZ1.1"
                                              << "a=b";
        QTest::newRow("blanks around value kept") << "ZZ1.2"
                                                  << " padded ";
        QTest::newRow("quotes kept") << "ZZ1.3"
                                     << "\"\"";
        QTest::newRow("character outside Windows-1252") << "ZZ1.4"
                                                        << "?";
        QTest::newRow("accented letter") << "ZZ1.5"
                                         << "Müller";
        QTest::newRow("lower-case segment name") << "ZZ2.1"
                                                 << "low";
        QTest::newRow("repetitions and escapes unchanged") << "ZZ1.6"
                                                           << "x~y\\T\\";
    }
    void answersAsTheSavedFileReads()
    {
        QFETCH(QString, address);
        QFETCH(QString, value);
        QTemporaryDir dir;
        THL7 parser{ProgramFolder(dir.path())};
        parser.LoadMessage(QString::fromUtf8("MSH|^~\\&\rZZ1|a=b| padded |\"\"|\u20ac\u4e2d|Müller|x~y\\T\\\r"
                                             "zz2|low\r"),
                           false);
        THL7 later{ProgramFolder(dir.path())};
        // QString::replace changes value in place, so both parsers are expected to give the same
        // text. In the row for a character outside Windows-1252, that text is the euro sign
        // followed by '?'. Every other row has no '?', so the call leaves it alone.
        QCOMPARE(parser.GetValue(address), value.replace("?", "\u20ac?"));
        QCOMPARE(later.GetValue(address), value);
    }

    // A segment name sent in two spellings still gets one numbered section per occurrence.
    void repeatedNamesInAnyCase()
    {
        Loaded loaded("MSH|^~\\&\robx|1||||A\rOBX|2||||B\r Obx |3||||C\r");
        // Field 0 keeps the raw name, while the section is numbered under the trimmed, upper-cased
        // name, and SegmentMult lists that name once with its count of 3.
        QVERIFY(loaded.viewFileText().contains("[OBX-3]\r\nOBX.0= Obx \r\n"));
        QVERIFY(loaded.viewFileText().contains("SegmentMult=OBX,\r\nOBX=3\r\n"));
        QCOMPARE(loaded.parser.GetRepeatedValues("OBX.5"), "\"A\",\"B\",\"C\",");
    }

    void failuresReachTheCaller()
    {
        QTemporaryDir dir;
        THL7 parser{ProgramFolder(dir.path())};
        QVERIFY(QDir(dir.path()).mkdir("folder.hl7"));
        // A directory in place of the message file makes LoadMessage throw and leaves the parser
        // unloaded.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, parser.LoadMessage(dir.filePath("folder.hl7"), true));
        QVERIFY(!parser.isLoaded());

        const QString source = dir.filePath("order.hl7");
        TestData::writeFile(source, kSmallMessage);
        parser.LoadMessage(source, true);
        // A directory where hl7.ini goes makes saving the new view fail, and the earlier view file
        // has already been removed.
        QVERIFY(QFile::remove(dir.filePath("hl7.ini")));
        QVERIFY(QDir(dir.path()).mkdir("hl7.ini"));
        try {
            parser.LoadMessage(source, true);
            QFAIL("a view that cannot be saved must throw");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().contains("hl7.ini"), qPrintable(e.message()));
        }
        QVERIFY(!parser.isLoaded());
        // no view was saved, so none answers; the source file is untouched
        QCOMPARE(parser.GetValue("PID.3"), "");
        QCOMPARE(TestData::readFile(source), kSmallMessage);
    }

    // A pipe would block the import and a huge file cost its memory: both are refused at once,
    // naming the file, and the view of the last message stays.
    void onlyRegularFilesOfBoundedSizeAreRead()
    {
        Loaded loaded(kSmallMessage);
        const QString before = loaded.viewFileText();
        const QString pipe = loaded.dir.filePath("pipe.hl7");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString large = loaded.dir.filePath("large.hl7");
        // The header makes this file nine bytes larger than kMaxFileBytes, just past the limit.
        TestData::writeFile(large, "MSH|^~\\&\r" + QByteArray(THL7::kMaxFileBytes, 'x'));
        for (const QString& path : {pipe, large}) {
            try {
                loaded.parser.LoadMessage(path, true);
                QFAIL(qPrintable(path + " was read"));
            } catch (const FieldpostError& e) {
                QVERIFY2(e.message().startsWith("Cannot read " + path + ": "), qPrintable(e.message()));
            }
            QVERIFY(!loaded.parser.isLoaded());
            QCOMPARE(loaded.viewFileText(), before);
        }
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        // A fixed seed builds the same 10 MB on every run. fillRange writes size/4 32-bit words,
        // which covers every byte because the size divides by four. The MSH line after the random
        // bytes must still be found.
        QByteArray binary(10 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator random(42);
        random.fillRange(reinterpret_cast<quint32*>(binary.data()), binary.size() / 4);
        QTest::newRow("10 MB binary") << binary + "\rMSH|^~\\&|FOUND\r"
                                      << "MSH.3"
                                      << "FOUND";

        QByteArray segments = "MSH|^~\\&\r";
        for (int n = 1; n <= 5000; ++n)
            segments += "OBX|" + QByteArray::number(n) + "||||v" + QByteArray::number(n) + "\r";
        QTest::newRow("5000 segments") << segments << "OBX-4999.5"
                                       << "v4999";

        QByteArray fields = "MSH|^~\\&\rZZ1";
        for (int f = 1; f <= 100000; ++f)
            fields += "|f" + QByteArray::number(f);
        QTest::newRow("100000 fields") << fields << "ZZ1.100000"
                                       << "f100000";

        // This line has no CR at its end. Asking for ZZ1.COUNT is expected to give empty text, not
        // the view's COUNT line.
        QTest::newRow("1 MB line") << "MSH|^~\\&\rZZ1|" + QByteArray(1024 * 1024, 'x') << "ZZ1.COUNT"
                                   << "";
        // The explicit length keeps the NUL bytes, where the char-pointer constructor would stop
        // at the first one; the NULs inside the field are expected back in the value.
        QTest::newRow("NUL bytes") << QByteArray("MSH|^~\\&|A\0B|\0\0\r", 16) << "MSH.3"
                                   << QString("A") + QChar(0) + "B";
        QTest::newRow("only MSH|") << QByteArray("MSH|") << "MSH.1"
                                   << "MSH";
    }
    void hostileInput()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, address);
        QFETCH(QString, value);
        Loaded loaded(message);
        QVERIFY(loaded.parser.isLoaded());
        QCOMPARE(loaded.parser.GetValue(address), value);
        THL7 later{ProgramFolder(loaded.dir.path())};
        QCOMPARE(later.GetValue(address), value);
    }

    void hostileInputBounds()
    {
        QByteArray segments = "MSH|^~\\&\r";
        for (int n = 1; n <= 5000; ++n)
            segments += "OBX|" + QByteArray::number(n) + "||||v\r";
        Loaded many(segments);
        // All 5000 sections are saved, but GetRepeatedValues is expected to give at most 100
        // items.
        QCOMPARE(CommaText::read(many.parser.GetRepeatedValues("OBX.5")).size(), 100);
        QVERIFY(many.viewFileText().contains("[OBX-5000]\r\n"));

        // A field made only of NUL bytes is left out of the view like an empty field, while COUNT
        // still counts it.
        Loaded nul(QByteArray("MSH|^~\\&\rZZ1|\0\0|x\r", 18));
        QVERIFY(nul.viewFileText().contains("[ZZ1]\r\nZZ1.0=ZZ1\r\nZZ1.2=x\r\nCOUNT=2\r\n"));

        Loaded line("MSH|^~\\&\rZZ1|" + QByteArray(1024 * 1024, 'x'));
        QCOMPARE(line.parser.GetValue("ZZ1.1").size(), 1024 * 1024);
        // The four bytes MSH| alone load, giving a view with only the name field.
        QCOMPARE(
            Loaded("MSH|").viewFileText(),
            "[MSH]\r\nMSH.1=MSH\r\nCOUNT=1\r\n\r\n[Message]\r\nSegmentList=MSH,\r\nSegmentMult=\r\n\r\n");
    }

    void parseSegment_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fields and components")
            << "PID|1||A123||DOE^JOHN"
            << "PID"
            << QStringList{"PID.0=PID", "PID.1=1", "PID.3=A123", "PID.5.1=DOE", "PID.5.2=JOHN", "COUNT=5"};
        QTest::newRow("MSH counts its name as field 1")
            << "MSH|^~\\&|APP"
            << "MSH" << QStringList{"MSH.1=MSH", "MSH.2=^~\\&", "MSH.3=APP", "COUNT=3"};
        QTest::newRow("H counts like MSH") << "H|x"
                                           << "H" << QStringList{"H.1=H", "H.2=x", "COUNT=2"};
        QTest::newRow("name trimmed and upper-cased, value unchanged")
            << " pid |a"
            << "PID" << QStringList{"PID.0= pid ", "PID.1=a", "COUNT=1"};
        // A field whose components are all blank writes no line but still counts toward COUNT, and
        // the trailing '^' adds no component.
        QTest::newRow("blank components skipped, field still counted")
            << "ZZ1|^ ^|x^^y^"
            << "ZZ1" << QStringList{"ZZ1.0=ZZ1", "ZZ1.2.1=x", "ZZ1.2.3=y", "COUNT=2"};
        QTest::newRow("empty line") << ""
                                    << "" << QStringList{"COUNT=0"};
    }
    void parseSegment()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        const Hl7SegmentLines segment = THL7::ParseSegment(line, "|^");
        QCOMPARE(segment.name, name);
        QCOMPARE(segment.lines, lines);
        // A delimiter string holding only the field separator makes ParseSegment throw for every
        // row, the empty line included.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, THL7::ParseSegment(line, "|"));
    }

    void textHelpers()
    {
        QStringList pieces{"stale"};
        // SplitText clears the list first, keeps inner empty pieces and drops a trailing empty
        // one, so "," gives a single empty piece and empty text gives none.
        THL7::SplitText("a,,b,", u',', pieces);
        QCOMPARE(pieces, QStringList({"a", "", "b"}));
        THL7::SplitText(",", u',', pieces);
        QCOMPARE(pieces, QStringList({""}));
        THL7::SplitText("", u',', pieces);
        QVERIFY(pieces.isEmpty());

        // SplitPair returns the first two pieces, losing anything after a second separator, and an
        // empty second piece when the separator is absent.
        QCOMPARE(THL7::SplitPair("A=B=C", u'='), std::make_pair(QString("A"), QString("B")));
        QCOMPARE(THL7::SplitPair("A", u'='), std::make_pair(QString("A"), QString("")));

        // Only separator characters at the end are removed, so text made only of them becomes
        // empty.
        QCOMPARE(THL7::TrimTrailing("a^b^^", u'^'), "a^b");
        QCOMPARE(THL7::TrimTrailing("^^^", u'^'), "");
        QCOMPARE(THL7::TrimTrailing("abc", u'^'), "abc");
    }
};

QTEST_GUILESS_MAIN(TestTHL7)
#include "TestTHL7.moc"

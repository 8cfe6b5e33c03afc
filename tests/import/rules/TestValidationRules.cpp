/*
 * Drives ValidationRules through Qt Test against an IMPORT.INI kept in a fresh temporary folder
 * for each test, with a ScriptedPrompter that collects messages and a FixedClock set to one
 * moment. Each data-driven pair fills rows in a _data slot and checks them in the matching slot.
 * evaluate takes a type letter, a rule written as condition | if-valid | if-invalid, and a value.
 * EvaluateRule and ReadImportRule go through a named section and key of the INI, falling back to
 * and writing the given default. Other tests cover file edits between fields, reported statement
 * errors, rules that throw, added script code, a time limit and the helpers MakeValidCall,
 * ReplaceAll, CheckName and SerialDate/SerialDateDT.
 */
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "import/rules/DefaultRules.h"
#include "import/rules/RuleText.h"
#include "import/rules/ValidationRules.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestData.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

struct DefaultCase
{
    const char* key;
    const char* value;
    const char* delimited; // "-": the section has no such key
    // Expected result under DefaultRules::kHl7Section; "-" here likewise means that section has no
    // rule for the key.
    const char* hl7;
};

const QString kLong20 = QStringLiteral("ABCDEFGHIJKLMNOPQRST");

// Typical, empty, too long and wrong-type values for every default rule of both sections.
const DefaultCase kDefaultCases[] = {
    {"VALID.NAME", "JOHN", "JOHN", "JOHN"},
    {"VALID.NAME", "", "", ""},
    {"VALID.NAME", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    {"VALID.NAME", "O\"BRIEN 100%", "O\"BRIEN 100%", "O\"BRIEN 100%"},
    {"VALID.LASTNAME", "DOE", "DOE", "DOE"},
    {"VALID.LASTNAME", "", "", ""},
    {"VALID.LASTNAME", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXY",
     "ABCDEFGHIJKLMNOPQRSTUVWXY"},
    {"VALID.FULLNAME", "DOE, JOHN", "DOE, JOHN", "DOE, JOHN"},
    {"VALID.FULLNAME", "", "", ""},
    {"VALID.FULLNAME", "ABCDEFGHIJKLMNOPQRSTABCDEFGHIJKLMNOPQRSTXYZ",
     "ABCDEFGHIJKLMNOPQRSTABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTABCDEFGHIJKLMNOPQRST"},
    {"VALID.BDATE", "01/15/1980", "01/15/1980", "01/15/1980"},
    {"VALID.BDATE", "1/5/1980", "01/05/1980", "01/05/1980"},
    {"VALID.BDATE", "", "", ""},
    {"VALID.BDATE", "02/30/1980", "", ""},
    {"VALID.BDATE", "ABC", "", ""},
    {"VALID.AGE", "45", "45", "45"},
    {"VALID.AGE", "3.7", "4", "4"},
    {"VALID.AGE", "0", "", "0"},
    {"VALID.AGE", "", "", ""},
    {"VALID.AGE", "200", "", ""},
    {"VALID.AGE", "abc", "", ""},
    {"VALID.AGE", "99999999999", "", ""},
    {"VALID.AGEU", "M", "M", "M"},
    {"VALID.AGEU", "", "Y", "Y"},
    {"VALID.AGEU", "YEARS", "Y", "Y"},
    {"VALID.AGEU", "Q", "Y", "Y"},
    {"VALID.SEX", "F", "F", "F"},
    {"VALID.SEX", "", "", ""},
    {"VALID.SEX", "X", "", ""},
    {"VALID.PHYSICIAN", "DR SMITH", "DR SMITH", "DR SMITH"},
    {"VALID.PHYSICIAN", "", "", ""},
    {"VALID.PHYSICIAN", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
    {"VALID.MC", "Y", "T", "T"},
    {"VALID.MC", "T", "T", "T"},
    {"VALID.MC", "YT", "T", "T"},
    {"VALID.MC", "", "N", "N"},
    {"VALID.MC", "YES", "N", "N"},
    {"VALID.INSID", "INS123", "-", "INS123"},
    {"VALID.INSID", "ABCDEFGHIJKLMNOPQRSTUVWXY", "-", "ABCDEFGHIJKLMNOPQRST"},
    {"VALID.MEMBERID", "", "-", ""},
    {"VALID.PAYERID", "P1", "-", "P1"},
    {"VALID.LOCATION", "WARD 3", "WARD 3", "WARD 3"},
    {"VALID.LOCATION", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
    {"VALID.ROOM", "12B", "12B", "12B"},
    {"VALID.ROOM", "ABCDEFGHIJKL", "ABCDEFGHIJ", "ABCDEFGHIJ"},
    {"VALID.INOUT", "I", "I", "I"},
    {"VALID.INOUT", "IO", "I", "I"},
    {"VALID.INOUT", "E", "", "E"},
    {"VALID.INOUT", "", "", ""},
    {"VALID.INOUT", "OUT", "", ""},
    {"VALID.EXLABID", "EX-1", "EX-1", "EX-1"},
    {"VALID.EXLABID", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
    {"VALID.EXIDNUM", "ABCDEFGHIJKLMNO", "ABCDEFGHIJK", "-"},
    {"VALID.PHONE", "5551234", "-", "5551234"},
    {"VALID.PHONE", "555123456789", "-", "55512345678"},
    {"VALID.HEIGHT", "70", "70", "70"},
    {"VALID.HEIGHT", "70.50", "70.5", "70.5"},
    {"VALID.HEIGHT", "", "", ""},
    {"VALID.HEIGHT", "100", "", ""},
    {"VALID.HEIGHT", "tall", "", ""},
    {"VALID.WEIGHT", "150.5", "150.5", "150.5"},
    {"VALID.WEIGHT", "1000", "", ""},
    {"VALID.WEIGHT", "-5", "", ""},
    {"VALID.VOLUMEN", "500", "500", "500"},
    {"VALID.VOLUMEN", "0", "", ""},
    {"VALID.CREAT", "1.2", "1.2", "1.2"},
    {"VALID.CREAT", "", "", ""},
    {"VALID.PREGWEEKS", "12", "12", "12"},
    {"VALID.PREGWEEKS", "42", "", ""},
    {"VALID.DIABETIC", "Y", "YES", "YES"},
    {"VALID.DIABETIC", "N", "NO", "NO"},
    {"VALID.DIABETIC", "", "", ""},
    {"VALID.DIABETIC", "X", "", ""},
    {"VALID.ABORTIONS", "YN", "YES", "YES"},
    {"VALID.LABORS", "", "", "NO"},
    {"VALID.LABORS", "N", "NO", "NO"},
    {"VALID.PREGNANCIES", "Y", "YES", "YES"},
    {"VALID.NOTES", "fasting", "fasting", "fasting"},
    {"VALID.NOTES", "", "", ""},
};

} // namespace

// The validation rules on a real IMPORT.INI in a temporary program folder.
class TestValidationRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so nothing written to IMPORT.INI or collected
    // by the prompter carries over from one test to the next.
    void init()
    {
        // Resetting the unique_ptr destroys the previous QTemporaryDir, which removes its folder
        // and contents, and creates a new empty one.
        m_dir = std::make_unique<QTemporaryDir>();
        // A fresh prompter starts with no messages, which most tests require to stay empty.
        m_prompter = ScriptedPrompter();
        // Built last, so the rules see the new folder and the reset prompter.
        m_rules =
            std::make_unique<ValidationRules>(IniStore(ProgramFolder(m_dir->path())), m_prompter, m_clock);
    }

    // Rows show that a failing condition yields the if-invalid expression, an empty if-valid keeps
    // the value, an empty if-invalid yields an empty text, and a bare condition keeps the value
    // when it holds.
    void examples_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        // 1/1/2011 has day 1, so day(x)=2 fails and the quoted if-invalid date is returned as
        // text.
        QTest::newRow("date condition fails") << "D"
                                              << "1/1/2011"
                                              << "month(x)=1 and day(x)=2 | x |'1/1/2004'"
                                              << "1/1/2004";
        // 1231 is not above 2000, so the if-invalid expression -1 is the result.
        QTest::newRow("whole number if-invalid") << "I"
                                                 << "1231"
                                                 << "x>2000 | x | -1"
                                                 << "-1";
        QTest::newRow("bare condition") << "N"
                                        << "32.1"
                                        << "x>30"
                                        << "32.1";
        QTest::newRow("text if-invalid") << "S"
                                         << "12julio2"
                                         << "InStr(x,'julio')>0 and len(x)>10 | | 'NO'"
                                         << "NO";
        QTest::newRow("text constant") << "S"
                                       << "1234560"
                                       << "len(x)<5| | 'this is a test'"
                                       << "this is a test";
        // The if-invalid expression sees x as the value: 1231 - 31 gives 1200.
        QTest::newRow("x in if-invalid is the value") << "I"
                                                      << "1231"
                                                      << "x>2000  | |  x-31"
                                                      << "1200";
        QTest::newRow("rounded whole number") << "I"
                                              << "3.7"
                                              << "x>0"
                                              << "4";
        // Back quotes, like double quotes in the next row, act as text quotes just as single
        // quotes do.
        QTest::newRow("back quotes") << "S"
                                     << "A"
                                     << "x=`A` | `yes` | `no`"
                                     << "yes";
        QTest::newRow("double quotes in rule") << "S"
                                               << "A"
                                               << "x=\"A\" | \"yes\" | \"no\""
                                               << "yes";
        // As the failure messages below show, a lower-case x in a text condition becomes s, inside
        // quotes too, so 'Max' turns into 'Mas' and InStr finds it in the value Mas.
        QTest::newRow("x inside a quoted word") << "S"
                                                << "Mas"
                                                << "InStr(x,'Max')>0 | 'found' | 'not'"
                                                << "found";
        // Only lower-case x is rewritten: 'MAX' and 'X' stay as written, so the value MAX matches
        // and X is returned.
        QTest::newRow("upper-case X kept") << "S"
                                           << "MAX"
                                           << "x='MAX' | 'X' | ''"
                                           << "X";
        QTest::newRow("empty if-valid keeps the value") << "S"
                                                        << "abc"
                                                        << "len(x)=3 | | 'no'"
                                                        << "abc";
        QTest::newRow("empty if-invalid gives empty") << "S"
                                                      << "abc"
                                                      << "len(x)=2 | 'yes' |"
                                                      << "";
        // Only the first three pieces count; 'three' is never used.
        QTest::newRow("further pieces ignored") << "S"
                                                << "a"
                                                << "1=1 | 'one' | 'two' | 'three'"
                                                << "one";
        // between(3,1,5) is true, so iff picks YN(x), which turns y into YES.
        QTest::newRow("library functions") << "S"
                                           << "y"
                                           << "1=1 | iff(between(3,1,5), YN(x), 'none') |"
                                           << "YES";
        // predicates give VBScript Booleans, whatever their condition computed
        QTest::newRow("between is a Boolean") << "S"
                                              << "a"
                                              << "1=1 | between(5,1,10) & '/' & TypeName(between(11,1,10)) |"
                                              << "True/Boolean";
        // TypeName shows the type check returns a Boolean even when both arguments are numeric
        // texts.
        QTest::newRow("type check of a numeric condition is a Boolean")
            << "S"
            << "a"
            << "1=1 | TypeName(valid_num('2', '3')) |"
            << "Boolean";
        // The four results concatenate to nids, one letter each for 12.5, 7, 1/2/2000 and a, in
        // that order.
        QTest::newRow("check_param")
            << "S"
            << "12.5"
            << "1=1 | check_param(x) & check_param('7') & check_param('1/2/2000') & check_param('a') |"
            << "nids";
        QTest::newRow("percent sign in a text") << "S"
                                                << "50%"
                                                << "InStr(x,'%')>0 | 'percent' | 'plain'"
                                                << "percent";
        // A value holding a double quote and %s passes through unchanged, and len counts its five
        // characters.
        QTest::newRow("quote and percent in the value") << "S"
                                                        << "a\"b%s"
                                                        << "len(x)=5"
                                                        << "a\"b%s";
        // The value is handled as data, so its quotes and & neither end a text nor call MsgBox;
        // the empty rule returns it as is.
        QTest::newRow("script text in the value stays data") << "S"
                                                             << "\" & MsgBox(1) & \""
                                                             << ""
                                                             << "\" & MsgBox(1) & \"";
        // abc is not a whole number, so the type check fails, the if-valid x is not used, and the
        // empty if-invalid gives an empty result.
        QTest::newRow("type check fails, value statement dropped") << "I"
                                                                   << "abc"
                                                                   << "(x>0) and (x<150) | x | "
                                                                   << "";
        QTest::newRow("whole number past 32 bits is invalid") << "I"
                                                              << "3000000000"
                                                              << "x>0 | x | 'too big'"
                                                              << "too big";
        // A date value comes back as mm/dd/yyyy, 2024-01-05 becoming 01/05/2024.
        QTest::newRow("date converted") << "D"
                                        << "2024-01-05"
                                        << "year(x)=2024"
                                        << "01/05/2024";
        // The type letter is also accepted in lower case.
        QTest::newRow("lower-case letter") << "s"
                                           << "a"
                                           << ""
                                           << "a";
    }
    // Runs evaluate with no INI key involved; every row is expected to evaluate without a
    // statement error, so no prompter message may appear.
    void examples()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        QCOMPARE(m_rules->evaluate(type, rule, value), expected);
        QVERIFY2(m_prompter.messages.isEmpty(), qPrintable(m_prompter.messages.join(u'\n')));
    }

    // Expands kDefaultCases into one row per section, delimited first, then HL7. Where a section
    // expects "-", no row is made; the key must instead have no default rule in that section,
    // checked here while building the data.
    void defaultRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        for (const DefaultCase& c : kDefaultCases) {
            // Pairs each section name with the expected result this case gives for it.
            const std::pair<const char*, const char*> sections[] = {
                {DefaultRules::kDelimitedSection, c.delimited}, {DefaultRules::kHl7Section, c.hl7}};
            for (const auto& [section, expected] : sections) {
                if (QLatin1StringView(expected) == QLatin1String("-")) {
                    QVERIFY2(DefaultRules::ruleFor(section, c.key).isEmpty(), c.key);
                    continue;
                }
                // Row names join section, key and quoted value, so rows for one key differ by
                // their value.
                QTest::addRow("%s %s \"%s\"", section, c.key, c.value)
                    << section << c.key << c.value << expected;
            }
        }
    }
    // With no IMPORT.INI yet in the fresh folder, the default rule passed to EvaluateRule is the
    // one evaluated and written.
    void defaultRules()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The Rule entry supplies the field type character, passed on as a one-letter type text.
        const DefaultRules::Rule* rule = DefaultRules::find(key);
        QVERIFY(rule);
        const QString defaultRule = DefaultRules::ruleFor(section, key);
        QVERIFY(!defaultRule.isEmpty());
        QCOMPARE(m_rules->EvaluateRule(section, key, defaultRule, QString(QChar(rule->type)), value),
                 expected);
        QVERIFY2(m_prompter.messages.isEmpty(), qPrintable(m_prompter.messages.join(u'\n')));
    }

    // On a fresh folder ReadImportRule writes each non-empty default to IMPORT.INI and returns it
    // unchanged.
    void everyDefaultIsWrittenAndReadBack()
    {
        for (const DefaultRules::Rule& rule : DefaultRules::all()) {
            for (const char* section : {DefaultRules::kDelimitedSection, DefaultRules::kHl7Section}) {
                const QString text = DefaultRules::ruleFor(section, rule.key);
                // An empty text means the section has no default for that key, so it is skipped.
                if (!text.isEmpty())
                    QCOMPARE(m_rules->ReadImportRule(section, rule.key, text), text);
            }
        }
        // Read back from the file, the rules lose only their surrounding blanks.
        const IniFile written = IniFile::load(iniPath());
        QCOMPARE(written.value("VALIDATION2", "VALID.FULLNAME"),
                 QString("len(x)>2 and len(x)<=40 | x | mid(x,1,40)"));
        QCOMPARE(written.value("VALIDATION", "VALID.MC"),
                 QString("len(x)>0 and InStr(\"YT\",x)>0| \"T\" | \"N\""));
        // Key counts each section holds once all defaults are written, so adding or dropping a
        // default in one section changes them.
        QCOMPARE(written.keys("VALIDATION").size(), 27);
        QCOMPARE(written.keys("VALIDATION2").size(), 24);
    }

    // Seeds IMPORT.INI with a comment line, a lower-case [validation2] section holding a quoted
    // rule and a blank key, and an unrelated [HL7] section.
    void iniFileRulesAndDefaults()
    {
        TestData::writeFile(iniPath(),
                            "; site rules\r\n[validation2]\r\nvalid.name='len(x)<3 | x | ''no'''\r\n"
                            "VALID.LASTNAME=   \r\n[HL7]\r\nPATNAME=PID.5.2\r\n");
        // Key names match in any letter case; the quotes around the whole value go.
        QCOMPARE(m_rules->ReadImportRule("VALIDATION2", "VALID.NAME", "unused"),
                 QString("len(x)<3 | x | ''no''"));
        // A blank key is rewritten with the default, a missing one added; other lines stay.
        QCOMPARE(m_rules->ReadImportRule("VALIDATION2", "VALID.LASTNAME", "len(x)>0"), QString("len(x)>0"));
        // [VALIDATION] does not exist yet, so reading VALID.SEX adds the section with its default.
        QCOMPARE(m_rules->ReadImportRule("VALIDATION", "VALID.SEX", "len(x)=1"), QString("len(x)=1"));
        // Raw bytes are read to check the CRLF line ends and that the comment and the [HL7] line
        // survive the rewrite.
        const QString text = QString::fromLatin1(TestData::readFile(iniPath()));
        QVERIFY(text.contains("; site rules\r\n"));
        QVERIFY(text.contains("VALID.LASTNAME=len(x)>0\r\n"));
        QVERIFY(text.contains("[VALIDATION]\r\nVALID.SEX=len(x)=1\r\n"));
        QVERIFY(text.contains("PATNAME=PID.5.2\r\n"));
    }

    // With no IMPORT.INI, EvaluateRule evaluates the given default and writes it, with trailing
    // blanks trimmed, into a new file.
    void missingFileIsCreatedWithTheDefault()
    {
        QVERIFY(!QFile::exists(iniPath()));
        // M is non-empty and found in MFU, so the if-valid x returns it.
        QCOMPARE(m_rules->EvaluateRule("VALIDATION", "VALID.SEX", "len(x)>0 and InStr(\"MFU\",x)>0| x |  ",
                                       "S", "M"),
                 QString("M"));
        QCOMPARE(IniFile::load(iniPath()).value("VALIDATION", "VALID.SEX"),
                 QString("len(x)>0 and InStr(\"MFU\",x)>0| x |"));
    }

    // Changes to IMPORT.INI between two evaluations must be picked up, however quickly they
    // follow.
    void editOfTheFileTakesEffectWithTheNextField()
    {
        TestData::writeFile(iniPath(), "[VALIDATION2]\r\nVALID.ROOM=len(x)<10| 'one' |\r\n");
        // The key is in the file, so the default d is ignored and the file's rule gives one.
        QCOMPARE(m_rules->EvaluateRule("VALIDATION2", "VALID.ROOM", "d", "S", "12"), QString("one"));
        // Same size, written right after: still seen.
        TestData::writeFile(iniPath(), "[VALIDATION2]\r\nVALID.ROOM=len(x)<10| 'two' |\r\n");
        QCOMPARE(m_rules->EvaluateRule("VALIDATION2", "VALID.ROOM", "d", "S", "12"), QString("two"));
        // With the file removed, the default passed in applies again.
        QFile::remove(iniPath());
        QCOMPARE(m_rules->EvaluateRule("VALIDATION2", "VALID.ROOM", "len(x)<10| 'three' |", "S", "12"),
                 QString("three"));
    }

    // The rule is read once from IMPORT.INI, then the file is deleted and a new one renamed into
    // its place; the next evaluation must use the new rule.
    void fileReplacedByRenameTakesEffectWithTheNextField()
    {
        TestData::writeFile(iniPath(), "[VALIDATION2]\r\nVALID.ROOM=len(x)<10| 'one' |\r\n");
        QCOMPARE(m_rules->EvaluateRule("VALIDATION2", "VALID.ROOM", "d", "S", "12"), QString("one"));
        // As editors save: a new file renamed over the old one, here in another letter case.
        const QString edited = m_dir->filePath("edited.tmp");
        TestData::writeFile(edited, "[VALIDATION2]\r\nVALID.ROOM=len(x)<10| 'two' |\r\n");
        QFile::remove(iniPath());
        // The name is lower case, yet the next evaluation must still find it as IMPORT.INI.
        QVERIFY(QFile::rename(edited, m_dir->filePath("import.ini")));
        QCOMPARE(m_rules->EvaluateRule("VALIDATION2", "VALID.ROOM", "d", "S", "12"), QString("two"));
    }

    // Each row's rule raises a script error in one statement. A failing condition yields the
    // if-invalid result, while a failing if-valid or if-invalid statement yields an empty text,
    // and the single prompter message names the statement, after x is rewritten, and the engine's
    // error.
    void failingStatementsAreReportedAndImportGoesOn_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        // CLng of abc is a type mismatch; the message shows x rewritten as s in a text condition.
        QTest::newRow("condition") << "S"
                                   << "CLng(x) > 1 | 'ok' | 'bad'"
                                   << "bad"
                                   << "Validation|Validation Error\r\nString Validation : vtf=CLng(s) > 1\r\n"
                                      "Type mismatch: 'CLng'";
        // The value is 5 for this type, so the division by zero is what fails; x appears as i.
        QTest::newRow("whole number condition")
            << "I"
            << "x / 0 > 1 | 'ok' |"
            << ""
            << "Validation|Validation Error\r\nInteger Validation : vtf=i / 0 > 1\r\n"
               "Division by zero";
        // In the if-valid statement x becomes Field, and its failure empties the result.
        QTest::newRow("if-valid statement")
            << "S"
            << "1=1 | CLng(x) | 'no'"
            << ""
            << "Validation|Validation Error\r\nDefault Value Error : Rettt=CLng(Field)\r\n"
               "Type mismatch: 'CLng'";
        // The condition is false, so the if-invalid call to an undefined function runs and fails.
        QTest::newRow("if-invalid statement")
            << "N"
            << "n<0 | x | Nope(1)"
            << ""
            << "Validation|Validation Error\r\nDefault Value Error : defff=Nope(1)\r\n"
               "Sub or Function not defined: 'nope'";
        // d.Year needs an object, and the date variable d is not one.
        QTest::newRow("date condition")
            << "D"
            << "d.Year > 1 | 'ok' | 'bad'"
            << "bad"
            << "Validation|Validation Error\r\nDate Validation : vtf=d.Year > 1\r\n"
               "Object required: 'd'";
        // A syntax error is reported the same way, after x becomes s.
        QTest::newRow("syntax error") << "S"
                                      << "len(x<3 | 'ok' | 'bad'"
                                      << "bad"
                                      << "Validation|Validation Error\r\nString Validation : vtf=len(s<3\r\n"
                                         "Expected ')'";
    }
    // Uses abc for text, 1/2/2000 for dates and 5 for other types, and expects exactly one message
    // rather than an exception.
    void failingStatementsAreReportedAndImportGoesOn()
    {
        QFETCH(QString, type);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        const QString value = type == "D" ? "1/2/2000" : "abc";
        QCOMPARE(m_rules->evaluate(type, rule, type == "S" ? value : (type == "D" ? value : "5")), expected);
        QCOMPARE(m_prompter.messages, QStringList{message});
    }

    // Unlike a statement error, a condition giving text makes EvaluateRule throw a FieldpostError
    // naming the key, section and file, and the INI is left as it was.
    void ruleTheEngineCannotEvaluateIsAnErrorNamingIt()
    {
        // The condition gives a text where the library expects true or false.
        TestData::writeFile(iniPath(), "[VALIDATION]\r\nVALID.NOTES=x | x |\r\n");
        // Kept to prove the failed evaluation leaves the file byte for byte unchanged.
        const QByteArray before = TestData::readFile(iniPath());
        try {
            m_rules->EvaluateRule("VALIDATION", "VALID.NOTES", "len(x)<100", "S", "note");
            // Reached only if no exception is thrown.
            QFAIL("no error");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().startsWith(
                         "The rule VALID.NOTES of [VALIDATION] in IMPORT.INI cannot be evaluated: "),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains("Type mismatch"), qPrintable(e.message()));
        }
        QCOMPARE(TestData::readFile(iniPath()), before);
        // The engine goes on with the next field.
        QCOMPARE(m_rules->EvaluateRule("VALIDATION", "VALID.ROOM", "len(x)<10", "S", "1"), QString("1"));
    }

    // MakeValidCall trims the rule, turns its double quotes into single ones, lower-cases the type
    // letter and wraps both with ImportedValue in a valid(...) call; an unknown type letter such
    // as Q throws.
    void makeValidCall()
    {
        QCOMPARE(ValidationRules::MakeValidCall("D", "  IsDate(x) | replace(x,\" \",\"\") | \r\n"),
                 QString("valid(\"d\",ImportedValue,\"IsDate(x) | replace(x,' ','') |\")"));
        QCOMPARE(ValidationRules::MakeValidCall("N", "x>0"), QString("valid(\"n\",ImportedValue,\"x>0\")"));
        QVERIFY_THROWS_EXCEPTION(FieldpostError, ValidationRules::MakeValidCall("Q", "x>0"));
    }

    // ReplaceAll trims spaces, tabs and line ends from both ends and replaces every occurrence of
    // find with put; blanks alone give an empty text.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trims blanks and controls") << " \t a\"b\" \r\n"
                                                   << "\""
                                                   << "'"
                                                   << "a'b'";
        QTest::newRow("nothing found") << "abc"
                                       << "x"
                                       << "y"
                                       << "abc";
        QTest::newRow("every occurrence") << "x-x-x"
                                          << "x"
                                          << "yy"
                                          << "yy-yy-yy";
        QTest::newRow("empty") << "   "
                               << "a"
                               << "b"
                               << "";
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, put);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceAll(text, find, put), expected);
    }

    // A name of at most fifteen characters is kept; a twenty-letter single word is cut to fifteen,
    // while the multi-word MARIA DEL CARMEN LOPEZ is expected as MARIA D.
    void directCalls_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("long name") << "CheckName"
                                   << "MARIA DEL CARMEN LOPEZ"
                                   << "MARIA D";
        QTest::newRow("short name") << "CheckName"
                                    << "JOSE"
                                    << "JOSE";
        QTest::newRow("fifteen characters") << "CheckName"
                                            << "ABCDEFGHIJKLMNO"
                                            << "ABCDEFGHIJKLMNO";
        QTest::newRow("long single word") << "CheckName"
                                          << "ABCDEFGHIJKLMNOPQRST"
                                          << "ABCDEFGHIJKLMNO";
        QTest::newRow("name with quote") << "CheckName"
                                         << "D\"ARTAGNAN"
                                         << "D\"ARTAGNAN";
        // SerialDate reads yyyymmdd digits and returns mm/dd/yyyy: 19800115 gives 01/15/1980.
        QTest::newRow("date") << "SerialDate"
                              << "19800115"
                              << "01/15/1980";
        // Blanks are dropped and the digits after the date, here a time, are ignored.
        QTest::newRow("date with blanks and time") << "SerialDate"
                                                   << " 1980 0115 1030"
                                                   << "01/15/1980";
        QTest::newRow("seven digits") << "SerialDate"
                                      << "1980011"
                                      << "";
        QTest::newRow("month 13") << "SerialDate"
                                  << "19801315"
                                  << "";
        // A letter O in place of a zero makes the date invalid, giving an empty result.
        QTest::newRow("not digits") << "SerialDate"
                                    << "1980O115"
                                    << "";
        // An E, unlike the O above, is dropped, so 1980E0115 reads as 19800115.
        QTest::newRow("exponent letters dropped") << "SerialDate"
                                                  << "1980E0115"
                                                  << "01/15/1980";
        QTest::newRow("empty date") << "SerialDate"
                                    << ""
                                    << "";
        // SerialDateDT also reads a time after the date and shows it on a 12-hour clock: 143000
        // gives 02:30:00 PM.
        QTest::newRow("date time") << "SerialDateDT"
                                   << "20240105143000"
                                   << "01/05/2024 02:30:00 PM";
        QTest::newRow("date hour only") << "SerialDateDT"
                                        << "2024010514"
                                        << "01/05/2024 02:00:00 PM";
        // A time of exactly midnight is left off, giving only the date.
        QTest::newRow("midnight") << "SerialDateDT"
                                  << "202401050000"
                                  << "01/05/2024";
        // Nine digits are rejected, as is hour 25 below.
        QTest::newRow("nine digits") << "SerialDateDT"
                                     << "202401051"
                                     << "";
        QTest::newRow("hour 25") << "SerialDateDT"
                                 << "20240105250000"
                                 << "";
    }
    // Dispatches on the function name; any name other than CheckName or SerialDate goes to
    // SerialDateDT.
    void directCalls()
    {
        QFETCH(QString, function);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QString actual = function == "CheckName"    ? m_rules->CheckName(value)
                               : function == "SerialDate" ? m_rules->SerialDate(value)
                                                          : m_rules->SerialDateDT(value);
        QCOMPARE(actual, expected);
    }

    // addCode adds script functions to the engine; a new YN replaces the library one, while iff,
    // not redefined, still works, so the result is JA, aa and b joined.
    void validCodeReplacesLibraryFunctions()
    {
        m_rules->addCode("Function YN(s)\r\n  YN = \"JA\"\r\nEnd Function\r\nFunction Twice(v) : Twice = v & "
                         "v : End Function");
        QCOMPARE(m_rules->evaluate("S", "1=1 | YN(x) & Twice('a') & iff(1, 'b', 'c') |", "Y"),
                 QString("JAaab"));
        // Code of only blanks is accepted without error.
        m_rules->addCode("   ");
        // Code the engine cannot run is an error that leaves the library as it was.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, m_rules->addCode("Function YN(s) : YN = 1"));
        // YN still returns JA from the earlier definition after the failed addCode.
        QCOMPARE(m_rules->evaluate("S", "1=1 | YN(x) |", "Y"), QString("JA"));
    }

    // With a 200 ms limit, a rule calling an endless loop ends in a FieldpostError, and the engine
    // still evaluates the next rule.
    void endlessRuleStopsAtTheTimeLimit()
    {
        m_rules->engine().setTimeLimit(std::chrono::milliseconds(200));
        m_rules->addCode("Function Spin(v) : Do : Loop : End Function");
        QVERIFY_THROWS_EXCEPTION(FieldpostError, m_rules->evaluate("S", "Spin(x)", "a"));
        QCOMPARE(m_rules->evaluate("S", "len(x)=1", "a"), QString("a"));
    }

private:
    // Path of the INI inside the current test's temporary folder.
    QString iniPath() const { return m_dir->filePath("IMPORT.INI"); }

    // Owns the temporary program folder, replaced in init.
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompter m_prompter;
    // Passed to the rules, so any reading of the current time gives this fixed moment.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(9, 0))};
    // Declared last, so it is destroyed before the prompter and clock it was built with.
    std::unique_ptr<ValidationRules> m_rules;
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestValidationRules)
#include "TestValidationRules.moc"

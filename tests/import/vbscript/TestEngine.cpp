/*
 * Tests for the host-facing side of vbs::Engine: the time limit, error details, host variables,
 * the prompter, replacing code, native procedures, engine isolation, deep nesting and the memory
 * meter. Each test builds its own Engine over the shared ScriptedPrompter and FixedClock members,
 * except the message-box test, which brings its own prompter. Data-driven cases pair a _data slot
 * that adds rows with a body that fetches them by column name. Failures arrive as vbs::ScriptError
 * exceptions, whose kind, number, position and message are compared.
 */
#include "base/Clock.h"
#include "import/vbscript/Engine.h"
#include "tests/support/ScriptedPrompter.h"

#include <QElapsedTimer>
#include <QTest>
#include <sys/resource.h>

using namespace std::chrono_literals;

// What the host relies on beyond the script cases: the time limit, the kinds of errors, host
// variables, message boxes, and engines that share nothing.
class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    // Each row is a loop that never ends by itself, reached by a different path. One runs under On
    // Error Resume Next, which must not swallow the time-out. Others run inside a procedure or
    // through Execute, which must still be metered.
    void endlessLoopStopsAtTheTimeLimit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("do loop") << "Do : Loop";
        QTest::newRow("while") << "While True : Wend";
        QTest::newRow("despite resume next") << "On Error Resume Next\nDo : x = x + 1 : Loop";
        QTest::newRow("inside a procedure") << "Sub Spin() : Do : Loop : End Sub\nSpin";
        QTest::newRow("through execute") << "Execute \"Do : Loop\"";
    }
    void endlessLoopStopsAtTheTimeLimit()
    {
        QFETCH(QString, code);
        vbs::Engine engine(m_prompter, m_clock);
        // The 100 ms set here is the figure the message must quote below.
        engine.setTimeLimit(100ms);
        QElapsedTimer timer;
        timer.start();
        try {
            engine.addCode(code);
            // Reached only if addCode returned, which means the loop ended without an error.
            QFAIL("the loop did not stop");
        } catch (const vbs::ScriptError& e) {
            QCOMPARE(e.kind(), vbs::ErrorKind::Timeout);
            QVERIFY2(e.message().contains("timed out after 100 ms"), qPrintable(e.message()));
        }
        // The engine is usable after a time-out, with a fresh limit for the next call.
        QCOMPARE(engine.eval("1 + 1").toLong(), 2);
    }

    // Busy() sums 1 to 20000, which is 20000 * 20001 / 2 = 200010000. Twenty calls together may
    // take longer than 300 ms while each alone stays under it, so a limit counted over the
    // engine's lifetime would fail this test.
    void timeLimitCoversOneEvaluationNotTheEngineLifetime()
    {
        vbs::Engine engine(m_prompter, m_clock);
        engine.setTimeLimit(300ms);
        engine.addCode("Function Busy() : For i = 1 To 20000 : s = s + i : Next : Busy = s : End Function");
        for (int i = 0; i < 20; ++i)
            QCOMPARE(engine.eval("Busy()").toDouble(), 200010000.0);
    }

    // Columns are the expression, the expected ErrorKind as an int, the error number, the 1-based
    // column and the full message. For "missing paren" the expression is 24 characters long, so
    // the expected ')' is at column 25, one past the end. For "type mismatch" column 5 is where
    // CLng starts. For "trailing tokens" column 3 is the stray second number.
    void errorsCarryKindNumberAndPosition_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing paren")
            << "valid(\"s\", x, \"len(x)>1\"" << int(vbs::ErrorKind::Syntax) << 1002 << 25
            << "Expected ')' at column 25 in: valid(\"s\", x, \"len(x)>1\"";
        QTest::newRow("type mismatch") << "1 + CLng(\"a\")" << int(vbs::ErrorKind::Runtime) << 13 << 5
                                       << "Type mismatch: 'CLng' at column 5 in: 1 + CLng(\"a\")";
        QTest::newRow("trailing tokens") << "1 2" << int(vbs::ErrorKind::Syntax) << 1002 << 3
                                         << "Expected end of expression at column 3 in: 1 2";
    }
    // The kind travels as an int because the column was declared int, so it is cast before
    // comparing.
    void errorsCarryKindNumberAndPosition()
    {
        QFETCH(QString, expression);
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(int, column);
        QFETCH(QString, message);
        vbs::Engine engine(m_prompter, m_clock);
        try {
            engine.eval(expression);
            QFAIL("no error");
        } catch (const vbs::ScriptError& e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.number(), number);
            QCOMPARE(e.pos().column, column);
            QCOMPARE(e.message(), message);
        }
    }

    // The line number counts from the start of the added code. The column counts in the untrimmed
    // line: "  F = 1 +" is 9 characters, so column 10 is just past the '+'. The quoted text is
    // trimmed.
    void multiLineErrorsNameTheLine()
    {
        vbs::Engine engine(m_prompter, m_clock);
        try {
            engine.addCode("Function F()\n  F = 1 +\nEnd Function");
            QFAIL("no error");
        } catch (const vbs::ScriptError& e) {
            QCOMPARE(e.message(), QString("Expected expression at line 2, column 10 in: F = 1 +"));
        }
    }

    // Convert assigns to its parameter, so the new value reaches the host variable only if it is
    // passed by reference. CLng("3.7") rounds to 4 and changes the type from String to Long. The
    // lookups below use other letter cases on purpose.
    void hostVariablesPassByReference()
    {
        vbs::Engine engine(m_prompter, m_clock);
        engine.addCode("Function Convert(value) : value = CLng(value) : Convert = True : End Function");
        engine.setVariable("FieldValue", vbs::Variant::fromString("3.7"));
        QVERIFY(engine.eval("Convert(FieldValue)").toBool());
        QCOMPARE(engine.variable("fieldvalue").type(), vbs::VarType::Long);
        QCOMPARE(engine.variable("FIELDVALUE").toLong(), 4);
        // A value with quotes and percent signs is data, never script text.
        engine.setVariable("FieldValue", vbs::Variant::fromString("a\" & MsgBox(\"x\") & \"%s"));
        // The 22 characters are the value's own text, counted literally. An empty message list
        // shows that the embedded MsgBox never ran.
        QCOMPARE(engine.eval("Len(FieldValue)").toLong(), 22);
        QVERIFY(m_prompter.messages.isEmpty());
    }

    // A prompter of its own, so no message from another test is counted. The recorded entry has
    // "Validation" before the bar and the text after it, with vbCrLf turned into CR LF.
    void msgBoxGoesToThePrompter()
    {
        ScriptedPrompter prompter;
        vbs::Engine engine(prompter, m_clock);
        engine.addCode("MsgBox \"Validation Error\" & vbCrLf & \"stmt\"");
        QCOMPARE(prompter.messages, QStringList{"Validation|Validation Error\r\nstmt"});
    }

    // The second addCode redefines A in lower case, which replaces it. B and the global kept from
    // the first call survive, giving "a2" & "b1" & 7 = "a2b17".
    void addCodeReplacesSameNameAndKeepsOthers()
    {
        vbs::Engine engine(m_prompter, m_clock);
        engine.addCode(
            "Function A() : A = \"a1\" : End Function\nFunction B() : B = \"b1\" : End Function\nkept = 7");
        engine.addCode("function a() : a = \"a2\" : end function");
        QCOMPARE(engine.eval("A() & B() & kept").toString(), QString("a2b17"));
    }

    // Twice is registered with one argument. Use("ab") gives twice("ab") = "abab" and TWICE(2) =
    // "22". Assigning "kept" to v then changes FieldValue through the by-reference parameter, so
    // the whole result is "abab22kept".
    void nativeProceduresTakeValuesAndGiveWayToScripts()
    {
        vbs::Engine engine(m_prompter, m_clock);
        engine.defineNative("Twice", 1, [](vbs::Interpreter&, std::span<const vbs::Variant> arguments) {
            return vbs::Variant::fromString(arguments[0].toString() + arguments[0].toString());
        });
        // Called like a Function, in any letter case; the argument passes by value.
        engine.addCode("Function Use(v) : Use = twice(v) & TWICE(Len(v)) : v = \"kept\" : End Function");
        engine.setVariable("FieldValue", vbs::Variant::fromString("ab"));
        QCOMPARE(engine.eval("Use(FieldValue) & FieldValue").toString(), QString("abab22kept"));
        // Two arguments against the registered count of one must fail.
        QVERIFY_THROWS_EXCEPTION(vbs::ScriptError, engine.eval("Twice(1, 2)"));
        // A script function with the native's name takes over from the native.
        engine.addCode("Function Twice(v) : Twice = \"script\" : End Function");
        QCOMPARE(engine.eval("Twice(1)").toString(), QString("script"));
    }

    // The rejected text would redefine A but ends in a syntax error. A still returning 1 shows the
    // whole text was discarded, not applied up to the error.
    void syntaxErrorInAddCodeChangesNothing()
    {
        vbs::Engine engine(m_prompter, m_clock);
        engine.addCode("Function A() : A = 1 : End Function");
        QVERIFY_THROWS_EXCEPTION(vbs::ScriptError,
                                 engine.addCode("Function A() : A = 2 : End Function\nx = ("));
        QCOMPARE(engine.eval("A()").toLong(), 1);
    }

    void enginesShareNothing()
    {
        vbs::Engine first(m_prompter, m_clock);
        vbs::Engine second(m_prompter, m_clock);
        first.addCode("Function Only() : Only = 1 : End Function\nshared = 5");
        QVERIFY(second.eval("IsEmpty(shared)").toBool());
        QVERIFY_THROWS_EXCEPTION(vbs::ScriptError, second.eval("Only()"));
    }

    // Each row nests 2000 to 5000 levels deep, or recurses without end, directly or through
    // Execute. The engine must raise a ScriptError instead of running out of native stack.
    void deepNestingIsAnErrorNotACrash_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("parentheses") << QString("x = ") + QString(5000, '(') + "1" + QString(5000, ')');
        QTest::newRow("long sum") << "x = 1" + QString(" + 1").repeated(5000);
        QTest::newRow("not chain") << "x = " + QString("Not ").repeated(5000) + "1";
        QTest::newRow("nested ifs") << QString("If 1 Then\n").repeated(2000) +
                                           QString("End If\n").repeated(2000);
        QTest::newRow("recursion") << "Function R(n) : R = R(n + 1) : End Function\nx = R(0)";
        QTest::newRow("execute recursion") << "Sub S() : Execute \"S\" : End Sub\nS";
    }
    void deepNestingIsAnErrorNotACrash()
    {
        QFETCH(QString, code);
        vbs::Engine engine(m_prompter, m_clock);
        QVERIFY_THROWS_EXCEPTION(vbs::ScriptError, engine.addCode(code));
    }

    void growingTextsStopWithinTheMemoryLimit_data()
    {
        QTest::addColumn<QString>("code");
        // Every level of the recursion holds its own copy of a text of 32 MB.
        QTest::newRow("recursion") << "Function Deep(s) : Deep = Deep(s & \"x\") : End Function\n"
                                      "x = Deep(Space(16000000))";
        // 1001 elements of 16,000,000 characters each would be about 32 GB at two bytes per
        // character.
        QTest::newRow("array of texts") << "Dim a(1000)\nFor i = 0 To 1000 : a(i) = Space(16000000) : Next";
    }
    void growingTextsStopWithinTheMemoryLimit()
    {
        QFETCH(QString, code);
        vbs::Engine engine(m_prompter, m_clock);
        // ru_maxrss only grows, so the difference afterwards is the growth caused by this script.
        // 600 * 1024 KB is 600 MB.
        const long peakBefore = peakResidentKb();
        try {
            engine.addCode(code);
            QFAIL("the script did not stop");
        } catch (const vbs::ScriptError& e) {
            // not the time limit: the meter stopped it first
            QCOMPARE(e.number(), vbs::ErrorNumber::OutOfMemory);
        }
        // Far from the limit's figures: without the meter the recursion takes gigabytes.
        QVERIFY2(peakResidentKb() - peakBefore < 600 * 1024, qPrintable(QString::number(peakResidentKb())));
        // After running out of memory, the engine must still evaluate new code.
        QCOMPARE(engine.eval("Len(Space(1000))").toLong(), 1000);
    }

private:
    // On Linux, getrusage reports ru_maxrss in kilobytes, and it is the peak for the whole
    // process.
    static long peakResidentKb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    ScriptedPrompter m_prompter;
    // A fixed time, so any date or time a script reads is the same on every run.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(9, 0))};
};

QTEST_GUILESS_MAIN(TestEngine)
#include "TestEngine.moc"

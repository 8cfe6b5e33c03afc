#include "import/rules/ValidationLibrary.h"

#include "import/vbscript/Engine.h"

#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Values pass by reference: where a type check converts its value, the caller's variable
// holds the converted value afterwards.
const char* const kLibrary = R"VBS(
Function iff(condition, a, b)
    If condition Then iff = a Else iff = b
End Function

Function YN(s)
    If InStr(UCase(s), "Y") > 0 Then YN = "YES" Else YN = "NO"
End Function

Function between(x, low, high)
    between = (low <= x And x <= high)
End Function

Sub VErr(statement)
    MsgBox "Validation Error" & vbCrLf & statement & vbCrLf & Err.Description
End Sub

' Runs a condition with every x read as the variable named letter (i, n, s or d), which holds
' value. A condition that fails is reported with prefix and counts as false.
Function valid_condition(condition, letter, value, prefix)
    Dim statement, vtf, i, n, s, d
    valid_condition = True
    If Trim(condition) = "" Then Exit Function
    statement = condition_statement(condition, letter)
    i = value : n = value : s = value : d = value
    On Error Resume Next
    Execute statement
    ' a condition that computed a number stands for its truth value
    If Err.Number = 0 And IsNumeric(vtf) Then vtf = CBool(vtf)
    If Err.Number = 0 Then
        valid_condition = vtf
    Else
        valid_condition = False
        VErr prefix & statement
    End If
End Function

Function valid_int(value, condition)
    valid_int = False
    If Not IsNumeric(value) Then Exit Function
    ' A whole number past the 32-bit range fails the check instead of stopping the import.
    If CDbl(value) >= 2147483647.5 Or CDbl(value) < -2147483648.5 Then Exit Function
    value = CLng(value)
    valid_int = valid_condition(condition, "i", value, "Integer Validation : ")
End Function

Function valid_num(value, condition)
    valid_num = False
    If Not IsNumeric(value) Then Exit Function
    value = CDbl(value)
    valid_num = valid_condition(condition, "n", value, "Float Validation : ")
End Function

Function valid_str(value, condition)
    valid_str = valid_condition(condition, "s", value, "String Validation : ")
End Function

Function valid_date(value, condition)
    valid_date = False
    If Not IsDate(value) Then Exit Function
    value = CDate(value)
    valid_date = valid_condition(condition, "d", value, "Date Validation : ")
End Function

Function valid_check(kind, value, condition)
    Select Case UCase(kind)
        Case "I": valid_check = valid_int(value, condition)
        Case "N": valid_check = valid_num(value, condition)
        Case "D": valid_check = valid_date(value, condition)
        Case Else: valid_check = valid_str(value, condition)
    End Select
End Function

Function check_param(s)
    If IsDate(s) Then
        check_param = "d"
    ElseIf IsNumeric(s) Then
        check_param = "n"
        If Int(CDbl(s)) = CDbl(s) Then check_param = "i"
    Else
        check_param = "s"
    End If
End Function

Function CheckName(name)
    Dim pieces
    CheckName = name
    If Len(name) > 15 Then
        pieces = Split(name & "   ", " ")
        CheckName = Mid(Trim(pieces(0) & " " & Left(Trim(pieces(1)), 1)), 1, 15)
    End If
End Function

' The digits of a date stamp without blanks and exponent letters, at most count of them.
Function serial_digits(text, count)
    serial_digits = Trim(Left(Replace(UCase(Replace(text, " ", "")), "E", ""), count))
End Function

Function SerialDate(text)
    Dim s, d
    SerialDate = ""
    s = serial_digits(text, 8)
    If Len(s) = 8 And IsNumeric(s) Then
        d = Mid(s, 5, 2) & "/" & Mid(s, 7, 2) & "/" & Mid(s, 1, 4)
        If IsDate(d) Then SerialDate = CStr(CDate(d))
    End If
End Function

Function SerialDateDT(text)
    Dim s, d, minute
    SerialDateDT = ""
    s = serial_digits(text, 14)
    If Len(s) >= 10 And IsNumeric(s) Then
        minute = Mid(s, 11, 2)
        If minute = "" Then minute = "00"
        d = Mid(s, 5, 2) & "/" & Mid(s, 7, 2) & "/" & Mid(s, 1, 4) & " " & Mid(s, 9, 2) & ":" & minute
        If IsDate(d) Then SerialDateDT = CStr(CDate(d))
    End If
End Function

Function valid(kind, Field, rule)
    Dim pieces, condition, ifValid, ifInvalid, ok, Rettt, defff
    condition = rule
    ifValid = ""
    ifInvalid = ""
    If InStr(rule, "|") > 0 Then
        pieces = rule_parts(rule)
        condition = pieces(0)
        ifValid = pieces(1)
        ifInvalid = pieces(2)
        ok = valid_check(kind, Field, "")
        ' A value that failed its type check cannot stand in a value statement.
        If Not ok And InStr(ifInvalid, "x") > 0 Then ifInvalid = "" Else ifInvalid = pieces(4)
        If Not ok And InStr(ifValid, "x") > 0 Then ifValid = "" Else ifValid = pieces(3)
    End If
    ok = valid_check(kind, Field, condition)
    If ok Then
        If ifValid = "" Then valid = Field : Exit Function
        On Error Resume Next
        Execute ifValid
        If Err.Number = 0 Then valid = Rettt Else VErr "Default Value Error : " & ifValid
    ElseIf ifInvalid <> "" Then
        On Error Resume Next
        Execute ifInvalid
        If Err.Number = 0 Then valid = defff Else VErr "Default Value Error : " & ifInvalid
    End If
End Function
)VBS";

QStringView spacesTrimmed(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.sliced(from, to - from);
}

// The statement variable=text, with single and back quotes turned into double ones and, when a
// letter is given, every lower-case x into the letter.
QString assignment(QLatin1StringView variable, QStringView text, const QString* letter = nullptr)
{
    QString statement = variable % u'=' % text;
    for (QChar* c = statement.data() + variable.size() + 1; c != statement.data() + statement.size(); ++c) {
        if (*c == u'\'' || *c == u'`')
            *c = u'"';
    }
    if (letter && letter->size() == 1)
        std::replace(statement.begin() + variable.size() + 1, statement.end(), QChar(u'x'), letter->front());
    else if (letter)
        statement.replace(u'x', *letter);
    return statement;
}

// A value part of a rule as a statement that assigns it; empty for an empty part.
QString valueStatement(QLatin1StringView variable, QStringView part)
{
    return part.isEmpty() ? QString() : assignment(variable, part);
}

// rule_parts(rule) for a rule with "|": the three pieces of rule & "|||" cut at "|", trimmed of
// spaces: the condition, the if-valid part as the statement "Rettt=..." and the if-invalid part
// as "defff=...", single and back quotes turned into double ones; then the two statements again
// with every x read as Field. Every field cuts its rule, so this runs natively.
vbs::Variant cutRule(const QString& rule)
{
    const QString text = rule + QLatin1String("|||");
    QStringView rest(text);
    QStringView pieces[3];
    for (QStringView& piece : pieces) {
        const qsizetype bar = rest.indexOf(u'|');
        piece = spacesTrimmed(rest.first(bar));
        rest = rest.sliced(bar + 1);
    }
    const QString ifValid = valueStatement(QLatin1StringView("Rettt"), pieces[1]);
    const QString ifInvalid = valueStatement(QLatin1StringView("defff"), pieces[2]);
    const auto readAsField = [](QString statement) {
        return statement.replace(u'x', QLatin1String("Field"));
    };
    return vbs::Variant::fromArray({
        vbs::Variant::fromString(pieces[0].toString()),
        vbs::Variant::fromString(ifValid),
        vbs::Variant::fromString(ifInvalid),
        vbs::Variant::fromString(readAsField(ifValid)),
        vbs::Variant::fromString(readAsField(ifInvalid)),
    });
}

// condition_statement(condition, letter): the statement "vtf=" & condition that a type check
// runs, quotes turned as in rule_parts and every x read as the letter of the check's variable.
QString conditionStatement(const QString& condition, const QString& letter)
{
    return assignment(QLatin1StringView("vtf"), condition, &letter);
}

// Every field runs its rule's condition through a type check: the statements of a condition
// for the four check letters are made once.
class ConditionStatements
{
public:
    vbs::Variant operator()(vbs::Interpreter&, std::span<const vbs::Variant> arguments)
    {
        const QString condition = arguments[0].isNull() ? QString() : arguments[0].toString();
        const QString letter = arguments[1].isNull() ? QString() : arguments[1].toString();
        const size_t check = letter.size() == 1 ? kLetters.find(letter[0].unicode()) : kLetters.npos;
        if (check == kLetters.npos)
            return vbs::Variant::fromString(conditionStatement(condition, letter));
        const Statements* statements = m_kept->find(condition);
        if (!statements)
            statements = &m_kept->insert(condition, statementsOf(condition));
        return (*statements)[check];
    }

private:
    static constexpr std::u16string_view kLetters = u"dins";
    using Statements = std::array<vbs::Variant, 4>;

    static Statements statementsOf(const QString& condition)
    {
        Statements statements;
        for (size_t i = 0; i < kLetters.size(); ++i)
            statements[i] =
                vbs::Variant::fromString(conditionStatement(condition, QString(QChar(kLetters[i]))));
        return statements;
    }

    std::shared_ptr<vbs::TextCache<Statements>> m_kept = std::make_shared<vbs::TextCache<Statements>>();
};

// The rules of an import are few and come back field after field: each is cut once. Rules come
// from a file a person edits, so a long import does not keep every version.
class RuleCuts
{
public:
    vbs::Variant operator()(vbs::Interpreter&, std::span<const vbs::Variant> arguments)
    {
        const QString rule = arguments[0].toString();
        if (const vbs::Variant* found = m_cuts->find(rule))
            return *found;
        return m_cuts->insert(rule, cutRule(rule));
    }

private:
    std::shared_ptr<vbs::TextCache<vbs::Variant>> m_cuts = std::make_shared<vbs::TextCache<vbs::Variant>>();
};

} // namespace

void installValidationLibrary(vbs::Engine& engine)
{
    engine.defineNative(QStringLiteral("rule_parts"), 1, RuleCuts());
    engine.defineNative(QStringLiteral("condition_statement"), 2, ConditionStatements());
    engine.addCode(QString::fromLatin1(kLibrary));
}

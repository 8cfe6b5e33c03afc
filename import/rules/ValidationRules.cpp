/*
 * Reads field rules from IMPORT.INI, wraps each in a call of the library's valid function, and
 * evaluates it against a field value held in a script variable. The constructor installs the
 * library first, so code passed later to addCode can replace its functions. Parsed calls are kept
 * per type letter and rule text in m_calls. Every evaluation goes through run, which sets the
 * variable, evaluates the parsed call, and turns any script error into a FieldpostError.
 */
#include "import/rules/ValidationRules.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "import/rules/RuleText.h"
#include "import/rules/ValidationLibrary.h"

#include <QStringBuilder>
#include <string_view>

ValidationRules::ValidationRules(IniStore ini, Prompter& prompter, const Clock& clock)
    : m_file(std::move(ini)), m_engine(prompter, clock)
{
    installValidationLibrary(m_engine);
}

void ValidationRules::addCode(const QString& code)
{
    // Whitespace-only text counts as blank and never reaches the engine.
    if (code.trimmed().isEmpty())
        return;
    try {
        m_engine.addCode(code);
    } catch (const vbs::ScriptError& e) {
        throw FieldpostError(
            QStringLiteral("The validation code VALID.CODE cannot be run: %1").arg(e.message()));
    }
}

QString ValidationRules::ReadImportRule(const QString& section, const QString& key,
                                        const QString& defaultRule)
{
    const QString value = m_file.value(section, key);
    // A key that is present but empty is treated like a missing one: the default is written back,
    // so the file then shows the rule in force.
    if (!value.isEmpty())
        return value;
    m_file.write(section, key, defaultRule);
    return defaultRule;
}

QString ValidationRules::MakeValidCall(const QString& typeLetter, const QString& rule)
{
    const QStringView trimmed = QStringView(typeLetter).trimmed();
    // Only a single ASCII character after trimming is accepted, lower-cased; anything else gives a
    // null QChar, which the next check rejects. For example, " N " gives 'n' and "Nx" throws.
    const QChar letter = trimmed.size() == 1 && trimmed[0].unicode() < 128 ? trimmed[0].toLower() : QChar();
    if (letter.isNull() || !QStringView(u"dins").contains(letter))
        throw FieldpostError(QStringLiteral("Unknown field type \"%1\": use D, I, N or S").arg(typeLetter));
    // Double quotes become single ones so the rule stays one text constant of the call.
    const QString quoted = ReplaceAll(rule, QStringLiteral("\""), QStringLiteral("'"));
    // For example, type "N" and rule between(1,"9") give
    // valid("n",ImportedValue,"between(1,'9')").
    return QLatin1String("valid(\"") % letter % QLatin1String("\",") % QLatin1StringView(kValueVariable) %
           QLatin1String(",\"") % quoted % QLatin1String("\")");
}

template <typename Call, typename What>
QString ValidationRules::run(Call call, const QString& value, What what)
{
    // The value goes in a variable rather than into the call text, so one parsed call serves every
    // value.
    m_engine.setVariable(m_valueVariable, vbs::Variant::fromString(value));
    try {
        // call() runs inside the try, so a parse error from prepare is also reported as a
        // FieldpostError.
        return m_engine.eval(*call()).toDisplayText();
    } catch (const vbs::ScriptError& e) {
        throw FieldpostError(QStringLiteral("%1 cannot be evaluated: %2").arg(what(), e.message()));
    }
}

QString ValidationRules::EvaluateRule(const QString& section, const QString& key, const QString& defaultRule,
                                      const QString& typeLetter, const QString& value)
{
    const QString rule = ReadImportRule(section, key, defaultRule);
    return run([&] { return preparedCall(typeLetter, rule); }, value,
               [&] { return QStringLiteral("The rule %1 of [%2] in IMPORT.INI").arg(key, section); });
}

QString ValidationRules::evaluate(const QString& typeLetter, const QString& rule, const QString& value)
{
    return run([&] { return preparedCall(typeLetter, rule); }, value,
               [&] { return QStringLiteral("The rule \"%1\"").arg(rule); });
}

std::shared_ptr<const vbs::Program> ValidationRules::preparedCall(const QString& typeLetter,
                                                                  const QString& rule)
{
    // A plain search, as a text search costs more than the rest of finding the call.
    const size_t letter = typeLetter.size() == 1
                              ? std::u16string_view(u"DINS").find(typeLetter[0].toUpper().unicode())
                              : std::u16string_view::npos;
    // This path is not cached: MakeValidCall either throws for an unknown letter or, for a padded
    // one such as " D", builds a call that is parsed again each time.
    if (letter == std::u16string_view::npos)
        return m_engine.prepare(MakeValidCall(typeLetter, rule));
    // The index follows the order D, I, N, S, which matches "dins" in MakeValidCall.
    vbs::TextCache<std::shared_ptr<const vbs::Program>>& calls = m_calls[letter];
    if (const auto* found = calls.find(rule))
        return *found;
    // Rules come from a file a person edits: a long import does not keep every version.
    return calls.insert(rule, m_engine.prepare(MakeValidCall(typeLetter, rule)));
}

QString ValidationRules::callLibrary(const QString& function, const QString& value)
{
    // For example, "CheckName" gives CheckName(ImportedValue). The parsed call is not cached, so
    // it is prepared on every use.
    const QString call = function + u'(' + QLatin1StringView(kValueVariable) + u')';
    return run([&] { return m_engine.prepare(call); }, value, [&] { return function; });
}

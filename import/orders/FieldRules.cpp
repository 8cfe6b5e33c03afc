/*
 * Looks up the rule key among the built-in defaults and throws on an unknown key. Otherwise
 * ValidationRules evaluates the key for this section, given its default text, its one-letter type
 * and the value.
 */
#include "import/orders/FieldRules.h"

#include "base/Errors.h"
#include "import/rules/DefaultRules.h"
#include "import/rules/ValidationRules.h"

QString FieldRules::operator()(const char* key, const QString& value) const
{
    const QString name = QString::fromLatin1(key);
    const DefaultRules::Rule* rule = DefaultRules::find(name);
    if (!rule)
        throw FieldpostError(QStringLiteral("There is no validation rule %1.").arg(name));
    return m_rules.EvaluateRule(m_section, name, DefaultRules::ruleFor(m_section, name),
                                QString(QChar(rule->type)), value);
}

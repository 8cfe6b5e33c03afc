/*
 * Two commands for trying the import's validation rules. eval evaluates an expression with the
 * rules engine and prints its display text. rule evaluates one rule from a section and key for a
 * given type and value. Both go through the workstation's ValidationRules, so they use the same
 * engine and rule file as the import.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "import/rules/DefaultRules.h"
#include "import/rules/RuleFile.h"
#include "import/rules/ValidationRules.h"
#include "workstation/TDM.h"

namespace {

// The rules as the import meets them: the library, then the workstation's VALID.CODE when it runs.
ValidationRules& startRules(CommandContext& context)
{
    return context.workstation().validationRules();
}

int eval(CommandContext& context)
{
    const QString expression = context.arg(0, QStringLiteral("eval EXPR"));
    context.out() << startRules(context).engine().eval(expression).toDisplayText() << Qt::endl;
    return 0;
}

int rule(CommandContext& context)
{
    const QString usage = QStringLiteral("rule SECTION KEY TYPE VALUE");
    const QString section = context.arg(0, usage);
    const QString key = context.arg(1, usage);
    const QString type = context.arg(2, usage);
    const QString value = context.arg(3, usage);
    // Empty when there is no built-in rule for this section and key.
    const QString defaultRule = DefaultRules::ruleFor(section, key);
    // Without a default, a missing key would be written blank; refuse instead.
    if (defaultRule.isEmpty() &&
        IniStore(context.folder()).IniRead(QLatin1String(RuleFile::kName), section, key).isEmpty())
        throw FieldpostError(
            QStringLiteral("IMPORT.INI has no rule %1 in [%2] and there is no built-in default for it")
                .arg(key, section));
    // The default is passed along with the section and key, and the evaluated result is printed on
    // one line.
    context.out() << startRules(context).EvaluateRule(section, key, defaultRule, type, value) << Qt::endl;
    return 0;
}

} // namespace

QList<Command> ruleCommands()
{
    return {
        {QStringLiteral("eval"), QStringLiteral("eval EXPR"), eval},
        {QStringLiteral("rule"), QStringLiteral("rule SECTION KEY TYPE VALUE"), rule},
    };
}

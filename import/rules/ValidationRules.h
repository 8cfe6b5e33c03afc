#pragma once

#include "base/IniStore.h"
#include "import/rules/RuleFile.h"
#include "import/vbscript/Engine.h"

#include <memory>

class Clock;
class Prompter;

// The field validation rules of the importers: rules read from IMPORT.INI (defaults written back),
// evaluated by the script engine against the validation library. Rule errors and message boxes
// of rules go to the prompter.
class ValidationRules
{
public:
    ValidationRules(IniStore ini, Prompter& prompter, const Clock& clock);

    // Functions that add to or replace functions of the library (the setting VALID.CODE); blank
    // text changes nothing. A text the engine cannot run throws a FieldpostError.
    void addCode(const QString& code);

    // The rule in force; a missing or blank key gets the default written into IMPORT.INI.
    QString ReadImportRule(const QString& section, const QString& key, const QString& defaultRule);
    // The engine's call for a type letter (D, I, N or S) and a rule. The field value is not part of
    // the text: the call names the variable the value is put in.
    static QString MakeValidCall(const QString& typeLetter, const QString& rule);
    // The value to store; empty text when the library gave Empty. A rule the engine cannot evaluate
    // throws a FieldpostError naming the rule.
    QString EvaluateRule(const QString& section, const QString& key, const QString& defaultRule,
                         const QString& typeLetter, const QString& value);
    // One rule on one value, without IMPORT.INI.
    QString evaluate(const QString& typeLetter, const QString& rule, const QString& value);

    // The direct calls of the HL7 import.
    QString CheckName(const QString& value) { return callLibrary(QStringLiteral("CheckName"), value); }
    QString SerialDate(const QString& value) { return callLibrary(QStringLiteral("SerialDate"), value); }
    QString SerialDateDT(const QString& value) { return callLibrary(QStringLiteral("SerialDateDT"), value); }

    vbs::Engine& engine() { return m_engine; }

    // The script variable that holds the field value while a rule runs.
    static constexpr const char* kValueVariable = "ImportedValue";

private:
    QString callLibrary(const QString& function, const QString& value);
    // The engine's call of a rule, parsed once per type letter and rule text.
    std::shared_ptr<const vbs::Program> preparedCall(const QString& typeLetter, const QString& rule);
    // Runs the parsed call that call() gives on the value. A call that cannot be parsed or run
    // throws a FieldpostError naming what(), which is only built then.
    template <typename Call, typename What> QString run(Call call, const QString& value, What what);

    RuleFile m_file;
    vbs::Engine m_engine;
    const QString m_valueVariable = QString::fromLatin1(kValueVariable);
    // By the type letter's place in "dins", then by rule text.
    vbs::TextCache<std::shared_ptr<const vbs::Program>> m_calls[4];
};

#pragma once

#include <QString>

class ValidationRules;

// The rules of one section of IMPORT.INI, each with its built-in default and type letter.
class FieldRules
{
public:
    FieldRules(ValidationRules& rules, const char* section)
        : m_rules(rules), m_section(QString::fromLatin1(section))
    {
    }

    // The value to store for the field of that rule key; empty text when the rule gave Empty.
    QString operator()(const char* key, const QString& value) const;

private:
    ValidationRules& m_rules;
    QString m_section;
};

#pragma once

#include <QString>
#include <span>

// The built-in rules each importer writes into IMPORT.INI when a key is missing or blank.
namespace DefaultRules {

inline constexpr const char* kDelimitedSection = "VALIDATION2";
inline constexpr const char* kHl7Section = "VALIDATION";

struct Rule
{
    const char* key;
    char type;             // D date, I whole number, N number, S text
    const char* delimited; // the delimited importer's rule, or null when it has no such key
    const char* hl7;       // the HL7 importer's rule, or null
};

std::span<const Rule> all();
const Rule* find(const QString& key);
// The rule of the key for the section (VALIDATION2 or VALIDATION); empty when there is none.
QString ruleFor(const QString& section, const QString& key);

} // namespace DefaultRules

/*
 * Holds the built-in validation rules in a fixed table and finds them by key, ignoring letter
 * case. Each rule text has the form "condition | if-valid | if-invalid", with x standing for the
 * field's value; the letter after the key gives the check type. The section name decides which
 * text applies: VALIDATION2 selects the delimited text and VALIDATION selects the HL7 text. Either
 * text may be null, meaning that importer has no such key. Texts are stored as Latin-1 and
 * returned as QString.
 */
#include "import/rules/DefaultRules.h"

namespace DefaultRules {
namespace {

// Trailing blanks are part of the rules as shipped; IMPORT.INI drops them when read back.
const Rule kRules[] = {
    {"VALID.NAME", 'S', "len(x)>=1 and len(x)<=15 | x | mid(x,1,15)",
     "between(len(x),1,15) | x | mid(x,1,15)"},
    {"VALID.LASTNAME", 'S', "len(x)>=1 and len(x)<=25 | x | mid(x,1,25)",
     "between(len(x),1,25) | x | mid(x,1,25)"},
    {"VALID.FULLNAME", 'S', "len(x)>2 and len(x)<=40 | x | mid(x,1,40) ",
     "between(len(x),2,40) | x | mid(x,1,40)"},
    {"VALID.BDATE", 'D', "IsDate(x) | replace(x,\" \",\"\") | ", "IsDate(x) | replace(x,\" \",\"\") | "},
    {"VALID.AGE", 'I', "(x>0) and (x<150) | x | ", "between(x,0,150) | x | "},
    {"VALID.AGEU", 'S', "len(x)>0 and InStr(\"YMWDH\",x)>0| x | \"Y\" ",
     "len(x)>0 and InStr(\"YMWDH\",x)>0| x | \"Y\" "},
    {"VALID.SEX", 'S', "len(x)>0 and InStr(\"MFU\",x)>0| x |  ", "len(x)>0 and InStr(\"MFU\",x)>0| x |  "},
    {"VALID.PHYSICIAN", 'S', "len(x)<20| x | mid(x,1,20) ", "len(x)<20| x | mid(x, 1,20) "},
    {"VALID.MC", 'S', "len(x)>0 and InStr(\"YT\",x)>0| \"T\" | \"N\" ",
     "len(x)>0 and InStr(\"YT\",x)>0| \"T\" | \"N\" "},
    {"VALID.INSID", 'S', nullptr, "len(x)<20 | x | mid(x,1,20)"},
    {"VALID.MEMBERID", 'S', nullptr, "len(x)<20 | x | mid(x,1,20)"},
    {"VALID.PAYERID", 'S', nullptr, "len(x)<20 | x | mid(x,1,20)"},
    {"VALID.LOCATION", 'S', "len(x)<20| x | mid(x,1,20) ", "len(x)<20 | x | mid(x,1,20)"},
    {"VALID.ROOM", 'S', "len(x)<10| x | mid(x,1,10) ", "len(x)<10 | x | mid(x,1,10)"},
    {"VALID.INOUT", 'S', "InStr(\"IO\",x)>0 | mid(x,1,1) | ", "InStr(\"IOE\",x)>0 | mid(x,1,1) | "},
    {"VALID.EXLABID", 'S', "len(x)<20| x | mid(x,1,20) ", "len(x)<20| x | mid(x,1,20) "},
    {"VALID.EXIDNUM", 'S', "len(x)<11| x | mid(x,1,11) ", nullptr},
    {"VALID.PHONE", 'S', nullptr, "len(x)<=11| x | mid(x,1,11)"},
    {"VALID.HEIGHT", 'N', "(n>0) and (n<12*8) | x |  ", "(n>0) and (n<12*8) | x |  "},
    {"VALID.WEIGHT", 'N', "(n>0) and (n<1000) | x |  ", "(n>0) and (n<1000) | x |  "},
    {"VALID.VOLUMEN", 'N', "(n>0) | x |  ", "(n>0) | x |  "},
    {"VALID.CREAT", 'N', "(n>0) | x |  ", "(n>0) | x | "},
    {"VALID.PREGWEEKS", 'N', "(n>0) and (n<42)| x |  ", "(n>0) and (n<42)| x | "},
    {"VALID.DIABETIC", 'S', "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | ",
     "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | "},
    {"VALID.ABORTIONS", 'S', "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | ",
     "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | "},
    {"VALID.LABORS", 'S', "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | ", "InStr(\"YN\",x)>0| YN(x) | "},
    {"VALID.PREGNANCIES", 'S', "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | ",
     "len(x)>0 and InStr(\"YN\",x)>0| YN(x) | "},
    {"VALID.NOTES", 'S', "len(x)<100| x | mid(x,1,100) ", "len(x)<100| x | mid(x,1,100) "},
};

} // namespace

// The span covers every table entry in table order, including those where one text is null.
std::span<const Rule> all()
{
    return kRules;
}

const Rule* find(const QString& key)
{
    // A linear scan ignoring letter case: "valid.name" finds VALID.NAME, and the first matching
    // entry is returned.
    for (const Rule& rule : kRules) {
        if (key.compare(QLatin1StringView(rule.key), Qt::CaseInsensitive) == 0)
            return &rule;
    }
    return nullptr;
}

QString ruleFor(const QString& section, const QString& key)
{
    // An unknown key gives empty text.
    const Rule* rule = find(key);
    if (!rule)
        return QString();
    // ("VALIDATION2","VALID.EXIDNUM") gives the delimited text; ("VALIDATION","VALID.EXIDNUM")
    // gives empty, because its HL7 text is null. Any other section also gives null.
    const char* text = section.compare(QLatin1StringView(kDelimitedSection), Qt::CaseInsensitive) == 0
                           ? rule->delimited
                       : section.compare(QLatin1StringView(kHl7Section), Qt::CaseInsensitive) == 0 ? rule->hl7
                                                                                                   : nullptr;
    // A null text, an unknown section and an unknown key all give the same empty result.
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace DefaultRules

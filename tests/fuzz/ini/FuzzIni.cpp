// Any bytes as an INI file: read every value, then write one key the input names and read the
// text back. The written key must hold its new value and every other key its old one.
#include "base/AnsiText.h"
#include "base/IniFile.h"

#include <cstddef>
#include <cstdint>

namespace {
using Values = QList<std::pair<QString, QString>>;

// Each section and key as the first of its name answers it.
Values valuesOf(const IniFile& ini)
{
    Values values;
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section))
            values.append({section + u'\n' + key, ini.value(section, key)});
    }
    return values;
}

// Names and values that a reader gets back as they were written: one line, no blanks around,
// no quotes around, no "=" in a key, no "]" in a section.
bool isPlain(const QString& text, const QString& forbidden)
{
    if (text.isEmpty() || text.trimmed() != text)
        return false;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'"' || c == u'\'' || forbidden.contains(c))
            return false;
    }
    return !text.startsWith(u';') && !text.startsWith(u'[');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = AnsiText::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // the first line names the section, key and value to write; the rest is the file
    const qsizetype split = text.indexOf(u'\n');
    const QStringList names = text.left(split < 0 ? 0 : split).split(u'\t');
    IniFile ini = IniFile::fromText(split < 0 ? text : text.mid(split + 1));
    const Values before = valuesOf(ini);
    if (IniFile::fromText(ini.text()).text() != ini.text())
        __builtin_trap();
    if (names.size() != 3 || !isPlain(names[0], QStringLiteral("]")) ||
        !isPlain(names[1], QStringLiteral("=")) || !isPlain(names[2], {}))
        return 0;
    ini.setValue(names[0], names[1], names[2]);
    const IniFile reread = IniFile::fromText(ini.text());
    if (reread.value(names[0], names[1]) != names[2])
        __builtin_trap();
    for (const auto& [name, value] : before) {
        const QStringList parts = name.split(u'\n');
        const bool written = parts[0].compare(names[0], Qt::CaseInsensitive) == 0 &&
                             parts[1].compare(names[1], Qt::CaseInsensitive) == 0;
        if (!written && reread.value(parts[0], parts[1]) != value)
            __builtin_trap();
    }
    return 0;
}

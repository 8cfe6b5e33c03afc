/*
 * Keeps every line of an INI text as a parsed Line that still holds its raw text. Lookups use the
 * parsed section, key and value, while text() writes the raw lines back as they were. A section
 * runs from its header to the next header line. A lookup takes the first header of a matching name
 * and the first matching key inside it. setValue replaces or inserts whole lines and sets the
 * modified flag whenever it does so.
 */
#include "base/IniFile.h"

#include "base/TextFile.h"

namespace {
// Trims blanks, then removes one pair of equal quote marks; a lone or mismatched quote stays, so
// '"abc"' gives abc but '"abc' stays as it is.
QString unquoted(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.size() >= 2) {
        const QChar first = trimmed.front();
        if ((first == u'"' || first == u'\'') && trimmed.back() == first)
            return trimmed.mid(1, trimmed.size() - 2);
    }
    return trimmed;
}
} // namespace

IniFile::Line IniFile::parseLine(const QString& raw)
{
    // Every field but raw starts empty, so blank lines, ';' comments and unparsable lines keep
    // only their raw text.
    Line line{raw, {}, {}, {}};
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return line;
    if (trimmed.startsWith(u'[')) {
        const int close = trimmed.indexOf(u']');
        // A header with no ']' or with an empty name, such as '[]', sets no section, so it does
        // not end the section above it.
        if (close > 0)
            line.section = trimmed.mid(1, close - 1).trimmed();
        return line;
    }
    const int eq = trimmed.indexOf(u'=');
    // eq > 0 needs text before '=', and the value keeps any later '=', so 'A=b=c' gives key A and
    // value b=c.
    if (eq > 0) {
        line.key = trimmed.left(eq).trimmed();
        line.value = unquoted(trimmed.mid(eq + 1));
    }
    return line;
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    QString normalized = text;
    // CR LF is replaced first so it becomes one line break rather than two; a lone CR then also
    // ends a line.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList raws = normalized.split(u'\n');
    // text() adds CR LF after every line, so without this a trailing line end would add one empty
    // line on each load and save.
    if (!raws.isEmpty() && raws.back().isEmpty())
        raws.removeLast();
    for (const QString& raw : raws)
        ini.m_lines.append(parseLine(raw));
    return ini;
}

IniFile IniFile::load(const QString& path)
{
    const std::optional<QString> text = TextFile::readIfPresent(path);
    return text ? fromText(*text) : IniFile();
}

int IniFile::sectionHeader(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].section.isEmpty() && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    // The section ends at the next line that has a section name; the result is one past its last
    // line, or the line count for the last section.
    int i = header + 1;
    while (i < m_lines.size() && m_lines[i].section.isEmpty())
        ++i;
    return i;
}

int IniFile::keyLine(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (!m_lines[i].key.isEmpty() && m_lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    const int header = sectionHeader(section);
    if (header < 0)
        return std::nullopt;
    const int line = keyLine(header, key);
    if (line < 0)
        return std::nullopt;
    return m_lines[line].value;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    return find(section, key).value_or(QString());
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (!line.section.isEmpty())
            names.append(line.section);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const int header = sectionHeader(section);
    if (header < 0)
        return names;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (!m_lines[i].key.isEmpty() && !names.contains(m_lines[i].key, Qt::CaseInsensitive))
            names.append(m_lines[i].key);
    }
    return names;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // Built as raw text and parsed, so the stored line and its key and value agree; the check
    // below compares parsed values, so writing ' x' over x changes nothing.
    const Line keyValue = parseLine(key + u'=' + value);
    int header = sectionHeader(section);
    if (header < 0) {
        // An unknown section is appended at the end of the file with its one key.
        m_lines.append(parseLine(u'[' + section + u']'));
        m_lines.append(keyValue);
        m_modified = true;
        return;
    }
    const int line = keyLine(header, key);
    if (line >= 0) {
        if (m_lines[line].value != keyValue.value) {
            m_lines[line] = keyValue;
            m_modified = true;
        }
        return;
    }
    // a new key goes after the last non-blank line of its section
    int insertAt = sectionEnd(header);
    while (insertAt > header + 1 && m_lines[insertAt - 1].raw.trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, keyValue);
    m_modified = true;
}

QString IniFile::text() const
{
    QString out;
    // Every line, the last included, ends with CR LF.
    for (const Line& line : m_lines)
        out += line.raw + QLatin1String("\r\n");
    return out;
}

void IniFile::save(const QString& path) const
{
    TextFile::write(path, text());
}

#include "import/hl7/Hl7View.h"

#include "base/AnsiText.h"
#include "base/Errors.h"
#include "import/hl7/Hl7Text.h"

#include <QFile>
#include <QSaveFile>

namespace {
char32_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= u'A' && u <= u'Z') ? char32_t(u + 32) : char32_t(u);
    return QChar::toCaseFolded(char32_t(u));
}

// Only the component numbers a composed value asks for: 1 to 50, written without leading zeros.
bool isComponentNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 2 || text[0] == u'0')
        return false;
    int number = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number <= 50;
}
}

size_t Hl7View::FoldedHash::operator()(QStringView text) const
{
    size_t hash = 1469598103934665603ull;
    for (QChar c : text) {
        hash ^= folded(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

size_t Hl7View::FoldedHash::operator()(const EntryKey& entry) const
{
    return (*this)(entry.key) ^ (size_t(entry.section) * 0x9E3779B97F4A7C15ull);
}

bool Hl7View::FoldedEqual::operator()(QStringView a, QStringView b) const
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

bool Hl7View::FoldedEqual::operator()(const EntryKey& a, const EntryKey& b) const
{
    return a.section == b.section && (*this)(a.key, b.key);
}

Hl7View Hl7View::fromText(const QString& text)
{
    Hl7View view;
    view.m_text = text;
    Hl7Text::forEachLine(view.m_text, Hl7Text::LineBreaks::AnyOfCrLf,
                         [&view](QStringView line) { view.indexLine(line); });
    return view;
}

Hl7View Hl7View::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw FieldpostError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return fromText(AnsiText::decode(file.readAll()));
}

void Hl7View::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FieldpostError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.write(AnsiText::encode(m_text));
    if (!file.commit())
        throw FieldpostError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void Hl7View::indexLine(QStringView line)
{
    const QStringView trimmed = Hl7Text::trimmed(line);
    if (trimmed.isEmpty() || trimmed.front() == u';')
        return;
    if (trimmed.front() == u'[') {
        const qsizetype close = trimmed.indexOf(u']');
        const QStringView name = close > 0 ? Hl7Text::trimmed(trimmed.sliced(1, close - 1)) : QStringView();
        if (name.isEmpty())
            return;
        const bool isNew = m_sections.emplace(name, m_sectionCount).second;
        m_current = isNew ? m_sectionCount : -1;
        ++m_sectionCount;
        return;
    }
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq <= 0 || m_current < 0)
        return;
    const QStringView key = Hl7Text::trimmed(trimmed.first(eq));
    const QStringView value = line.sliced(line.indexOf(u'=') + 1);
    if (m_entries.emplace(EntryKey{m_current, key}, value).second)
        noteComponent(key);
}

void Hl7View::noteComponent(QStringView key)
{
    const qsizetype dot = key.lastIndexOf(u'.');
    if (dot >= 0 && isComponentNumber(key.sliced(dot + 1)))
        m_composed.insert(EntryKey{m_current, key.first(dot)});
}

int Hl7View::section(QStringView name) const
{
    const auto found = m_sections.find(name);
    return found == m_sections.end() ? -1 : found->second;
}

QStringView Hl7View::value(int section, QStringView key) const
{
    const auto found = m_entries.find(EntryKey{section, key});
    return found == m_entries.end() ? QStringView() : found->second;
}

bool Hl7View::hasComponents(int section, QStringView key) const
{
    return m_composed.contains(EntryKey{section, key});
}

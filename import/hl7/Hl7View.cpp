#include "import/hl7/Hl7View.h"

#include "base/Errors.h"
#include "base/TextFile.h"
#include "import/hl7/Hl7Text.h"

#include <algorithm>
#include <bit>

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

quint32 slotHash(QStringView key, int section, quint32 mark)
{
    quint32 hash = 2166136261u ^ quint32(section) * 0x9E3779B1u ^ mark;
    for (QChar c : key) {
        hash ^= folded(c);
        hash *= 16777619u;
    }
    return hash;
}
} // namespace

size_t Hl7View::FoldedHash::operator()(QStringView text) const
{
    return slotHash(text, 0, 0);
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

Hl7View Hl7View::fromText(const QString& text)
{
    if (text.size() >= qsizetype(kComponentMark))
        throw FieldpostError(
            QStringLiteral("An HL7 view of %1 characters is too large to read").arg(text.size()));
    Hl7View view;
    view.m_text = text;
    // room for a key on every line before the table has to grow
    const size_t lines = size_t(std::count(text.cbegin(), text.cend(), u'\n'));
    view.m_slots.resize(std::bit_ceil(lines * 4 / 3 + 16));
    Hl7Text::forEachLine(view.m_text, Hl7Text::LineBreaks::AnyOfCrLf,
                         [&view](QStringView line) { view.indexLine(line); });
    return view;
}

Hl7View Hl7View::load(const QString& path)
{
    const std::optional<QString> text = TextFile::readIfPresent(path);
    return text ? fromText(*text) : Hl7View();
}

void Hl7View::save(const QString& path) const
{
    TextFile::write(path, m_text);
}

void Hl7View::indexLine(QStringView line)
{
    const QStringView trimmed = Hl7Text::trimmed(line);
    if (trimmed.isEmpty() || trimmed.front() == u';')
        return;
    if (trimmed.front() == u'[') {
        const qsizetype close = Hl7Text::find(trimmed, u']');
        const QStringView name = close > 0 ? Hl7Text::trimmed(trimmed.sliced(1, close - 1)) : QStringView();
        if (name.isEmpty())
            return;
        const bool isNew = m_sections.emplace(name, m_sectionCount).second;
        m_current = isNew ? m_sectionCount : -1;
        ++m_sectionCount;
        return;
    }
    const qsizetype eq = Hl7Text::find(trimmed, u'=');
    if (eq <= 0 || m_current < 0)
        return;
    const QStringView key = Hl7Text::trimmed(trimmed.first(eq));
    if (!insertSlot(m_current, key, 0, line))
        return;
    const qsizetype dot = key.lastIndexOf(u'.');
    if (dot >= 0 && isComponentNumber(key.sliced(dot + 1)))
        insertSlot(m_current, key.first(dot), kComponentMark, line);
}

QStringView Hl7View::lineOf(const Slot& slot) const
{
    const QStringView rest = QStringView(m_text).sliced(slot.line & ~kComponentMark);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n')
        ++end;
    return rest.first(end);
}

QStringView Hl7View::keyOf(const Slot& slot) const
{
    const QStringView trimmed = Hl7Text::trimmed(lineOf(slot));
    const QStringView key = Hl7Text::trimmed(trimmed.first(Hl7Text::find(trimmed, u'=')));
    return (slot.line & kComponentMark) ? key.first(key.lastIndexOf(u'.')) : key;
}

const Hl7View::Slot* Hl7View::findSlot(int section, QStringView key, quint32 mark) const
{
    if (m_slots.empty())
        return nullptr;
    const quint32 hash = slotHash(key, section, mark);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.section < 0)
            return nullptr;
        if (slot.hash == hash && slot.section == section && (slot.line & kComponentMark) == mark &&
            FoldedEqual()(keyOf(slot), key))
            return &slot;
    }
}

bool Hl7View::insertSlot(int section, QStringView key, quint32 mark, QStringView line)
{
    if ((m_used + 1) * 4 > m_slots.size() * 3)
        grow();
    const quint32 hash = slotHash(key, section, mark);
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i].section >= 0; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == hash && slot.section == section && (slot.line & kComponentMark) == mark &&
            FoldedEqual()(keyOf(slot), key))
            return false;
    }
    m_slots[i] = Slot{hash, section, offsetOf(line) | mark};
    ++m_used;
    return true;
}

void Hl7View::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.section < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].section >= 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

int Hl7View::section(QStringView name) const
{
    const auto found = m_sections.find(name);
    return found == m_sections.end() ? -1 : found->second;
}

QStringView Hl7View::value(int section, QStringView key) const
{
    const Slot* slot = findSlot(section, key, 0);
    if (!slot)
        return {};
    const QStringView line = lineOf(*slot);
    return line.sliced(Hl7Text::find(line, u'=') + 1);
}

bool Hl7View::hasComponents(int section, QStringView key) const
{
    return findSlot(section, key, kComponentMark) != nullptr;
}

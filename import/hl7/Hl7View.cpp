/*
 * Builds a case-insensitive index over INI-style text (section headers and key=value lines) held
 * as Windows-1252 bytes, and answers lookups of sections, values and whether a key has numbered
 * components. fromBytes sizes an open-addressing table from the line count, then indexLine walks
 * each line once, recording section starts and inserting one slot per new section, key and
 * component mark. A slot stores only its line's byte offset, with the kind in the kKindBits bits;
 * names are read again from m_text when compared, and a parallel byte of tags rules out most
 * mismatches without touching the text. Keys are tied to a section both by hashing the section
 * number in and by checking that the slot's offset lies after that section's start and before the
 * next one.
 */
#include "import/hl7/Hl7View.h"

#include "base/AnsiText.h"
#include "base/Errors.h"
#include "base/TextFile.h"
#include "import/hl7/Hl7Text.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace {
char32_t foldedCharacter(char16_t u)
{
    // An ASCII capital folds by adding 32 ('K', 75, becomes 'k', 107). Other characters go through
    // Qt's case folding.
    if (u < 128)
        return (u >= u'A' && u <= u'Z') ? char32_t(u + 32) : char32_t(u);
    return QChar::toCaseFolded(char32_t(u));
}

// The folded character of each Windows-1252 byte, so a byte of the view and a character of a
// caller's key fold to the same value.
const std::array<char32_t, 256> kFoldedBytes = [] {
    std::array<char32_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[size_t(byte)] = foldedCharacter(AnsiText::codePointOf(static_cast<unsigned char>(byte)));
    return table;
}();

char32_t folded(QChar c)
{
    return foldedCharacter(c.unicode());
}
char32_t folded(char byte)
{
    return kFoldedBytes[static_cast<unsigned char>(byte)];
}

// Compares position by position, one byte against one UTF-16 unit. A caller's key therefore
// matches only when it has as many units as the stored name has bytes.
template <typename A, typename B> bool equalFolded(A a, B b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

template <typename View> quint32 foldedHash(View key, int section, quint32 kind)
{
    // Mixing in the section and kind sends the same name in another section, or as another kind,
    // to another hash. Section headers use section -1.
    quint32 hash = 2166136261u ^ quint32(section) * 0x9E3779B1u ^ kind;
    for (auto c : key) {
        hash ^= folded(c);
        hash *= 16777619u;
    }
    // the high bits pick the slot: let every character reach them
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return hash;
}

// Seven bits of the hash with the top bit set, so 0 marks a free slot.
quint8 tagOf(quint32 hash)
{
    // For example, low bits 0x05 give the tag 0x85.
    return quint8(0x80 | (hash & 0x7F));
}

size_t homeOf(quint32 hash, size_t capacity)
{
    // Maps the hash onto 0 to capacity-1 by keeping the high word of the product; hash 0x80000000
    // with capacity 16 gives slot 8. Since only the high bits count, foldedHash mixes them at the
    // end.
    return size_t((quint64(hash) * capacity) >> 32);
}

// Only the component numbers a composed value asks for: 1 to 50, written without leading zeros.
bool isComponentNumber(QByteArrayView text)
{
    // For example, "3" and "50" pass, while "0", "05", "51", "123" and "3a" fail.
    if (text.isEmpty() || text.size() > 2 || text[0] == '0')
        return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return number <= 50;
}

qsizetype lastDot(QByteArrayView text)
{
    qsizetype at = text.size();
    while (--at >= 0 && text[at] != '.') {
    }
    // Returns -1 when the text has no dot.
    return at;
}
} // namespace

QString Hl7Value::toString() const
{
    QString text;
    appendTo(text);
    return text;
}

void Hl7Value::appendTo(QString& out) const
{
    AnsiText::appendDecoded(out, m_bytes);
}

Hl7View Hl7View::fromBytes(const QByteArray& text)
{
    // Larger texts are refused with FieldpostError before anything is indexed.
    if (text.size() >= kMaxText)
        throw FieldpostError(QStringLiteral("An HL7 view of %1 bytes is too large to read").arg(text.size()));
    Hl7View view;
    // The view keeps its own copy in m_text, and every slot is an offset into that copy.
    view.m_text = text;
    // room for a key on every line before the table has to grow
    const size_t lines = size_t(std::count(text.cbegin(), text.cend(), '\n'));
    // Only LF is counted, so 100 LF-ended lines give 166 slots, while CR-only text starts at 16
    // slots and grows as keys arrive.
    view.m_tags.assign(lines * 3 / 2 + 16, 0);
    view.m_slots.assign(view.m_tags.size(), 0);
    Hl7Text::forEachLine(QByteArrayView(view.m_text), Hl7Text::LineBreaks::AnyOfCrLf,
                         [&view](QByteArrayView line) { view.indexLine(line); });
    return view;
}

Hl7View Hl7View::fromText(const QString& text)
{
    return fromBytes(AnsiText::encode(text));
}

Hl7View Hl7View::load(const QString& path)
{
    // A missing file gives a default view with an empty table, for which every lookup finds
    // nothing.
    if (!QFile::exists(path))
        return {};
    return fromBytes(TextFile::readBytes(path));
}

void Hl7View::save(const QString& path) const
{
    QFile file(path);
    // Success needs the whole text written and flushed. Otherwise the error text is taken before
    // close, the partly written file is removed, and the error is thrown.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(m_text) == m_text.size() &&
        file.flush())
        return;
    const QString reason = file.errorString();
    file.close();
    QFile::remove(path);
    throw FieldpostError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

void Hl7View::indexLine(QByteArrayView line)
{
    const QByteArrayView trimmed = Hl7Text::trimmed(line);
    // Blank lines and lines starting with ';' after trimming are not indexed.
    if (trimmed.isEmpty() || trimmed.front() == ';')
        return;
    if (trimmed.front() == '[') {
        const qsizetype close = Hl7Text::find(trimmed, ']');
        const QByteArrayView name =
            close > 0 ? Hl7Text::trimmed(trimmed.sliced(1, close - 1)) : QByteArrayView();
        // A '[' line without a later ']' or with an empty name is skipped, and the current section
        // stays as it was.
        if (name.isEmpty())
            return;
        if (insertSlot(-1, name, Kind::Section, line)) {
            // The section number is the header's index in m_sectionStarts, the same number hashed
            // into its keys. A repeated section name sets m_current to -1, so its keys are dropped
            // until the next new section.
            m_current = int(m_sectionStarts.size());
            m_sectionStarts.push_back(offsetOf(line));
        } else {
            m_current = -1;
        }
        return;
    }
    const qsizetype eq = Hl7Text::find(trimmed, '=');
    // A line needs an '=' after its first character and a current section; anything else is
    // skipped.
    if (eq <= 0 || m_current < 0)
        return;
    const QByteArrayView key = Hl7Text::trimmed(trimmed.first(eq));
    // Only the first occurrence of a key within a section is indexed; later ones are ignored.
    if (!insertSlot(m_current, key, Kind::Key, line))
        return;
    const qsizetype dot = lastDot(key);
    // A key ending in a component number also marks its base: "PID.5.2" adds a mark for "PID.5",
    // and a second "PID.5.n" finds the mark already there.
    if (dot >= 0 && isComponentNumber(key.sliced(dot + 1)))
        insertSlot(m_current, key.first(dot), Kind::ComponentMark, line);
}

// The name a slot stands for, read again from its line: a section's name, a key, or for a
// component mark the key without its component number.
QByteArrayView Hl7View::nameAt(quint32 slot) const
{
    const char* chars = m_text.constData();
    const Kind kind = Kind(slot & kKindBits);
    // The closing ']' or the '=' searched for below exists, because indexLine stored only lines
    // where it found them, and the first such character is the one indexLine used.
    qsizetype begin = slot & ~kKindBits;
    // a named line is never blank, so this stops inside it
    while (Hl7Text::codeOf(chars[begin]) <= 32)
        ++begin;
    if (kind == Kind::Section) {
        qsizetype close = begin + 1;
        while (chars[close] != ']')
            ++close;
        return Hl7Text::trimmed(QByteArrayView(chars + begin + 1, close - begin - 1));
    }
    qsizetype eq = begin;
    while (chars[eq] != '=')
        ++eq;
    const QByteArrayView key = Hl7Text::trimmed(QByteArrayView(chars + begin, eq - begin));
    // A component mark drops its ".N" suffix, giving back the name it was inserted under.
    return kind == Kind::ComponentMark ? key.first(lastDot(key)) : key;
}

int Hl7View::sectionAt(quint32 offset) const
{
    // upper_bound counts the starts at or before the offset, and one less is the section. With
    // starts {0, 40, 90}, offset 40 gives 1 and offset 95 gives 2. This relies on starts being
    // appended in increasing order as lines are indexed.
    return int(std::upper_bound(m_sectionStarts.begin(), m_sectionStarts.end(), offset) -
               m_sectionStarts.begin()) -
           1;
}

bool Hl7View::inSection(quint32 offset, int section) const
{
    const size_t next = size_t(section) + 1;
    // The comparison with the start is strict because a key's line always comes after its header
    // line. With starts {0, 40, 90}, section 1 takes offsets 41 to 89.
    return offset > m_sectionStarts[size_t(section)] &&
           (next == m_sectionStarts.size() || offset < m_sectionStarts[next]);
}

quint32 Hl7View::hashOf(QStringView key, int section, Kind kind)
{
    return foldedHash(key, section, quint32(kind));
}

quint32 Hl7View::hashOf(QByteArrayView key, int section, Kind kind)
{
    return foldedHash(key, section, quint32(kind));
}

template <typename View> qsizetype Hl7View::findSlot(int section, View key, Kind kind) const
{
    if (m_slots.empty())
        return -1;
    // For keys and marks, an out-of-range section number finds nothing, which also keeps
    // inSection's index in range.
    if (kind != Kind::Section && (section < 0 || size_t(section) >= m_sectionStarts.size()))
        return -1;
    const quint32 hash = hashOf(key, section, kind);
    const quint8 tag = tagOf(hash);
    const size_t capacity = m_slots.size();
    // Probing is linear from the home slot, wrapping at the end, until a free tag. It always ends,
    // because insertSlot keeps at most four fifths of the slots in use.
    for (size_t i = homeOf(hash, capacity); m_tags[i] != 0; i = i + 1 == capacity ? 0 : i + 1) {
        const quint32 slot = m_slots[i];
        // The cheap tests come first: the tag, then the kind, then the section range. Only then is
        // the name re-read from the text and compared folded.
        if (m_tags[i] == tag && Kind(slot & kKindBits) == kind &&
            (kind == Kind::Section || inSection(slot & ~kKindBits, section)) &&
            equalFolded(nameAt(slot), key))
            return qsizetype(i);
    }
    return -1;
}

bool Hl7View::insertSlot(int section, QByteArrayView key, Kind kind, QByteArrayView line)
{
    // The table grows before the duplicate check, even if the key turns out to be a duplicate. At
    // capacity 16, the insert made with 12 used computes 65 > 64 and doubles the table to 32.
    if ((m_used + 1) * 5 > m_slots.size() * 4)
        grow();
    if (findSlot(section, key, kind) >= 0)
        return false;
    // The offset is that of the untrimmed line; nameAt skips the leading blanks when it reads the
    // name.
    place(hashOf(key, section, kind), offsetOf(line) | quint32(kind));
    ++m_used;
    return true;
}

void Hl7View::place(quint32 hash, quint32 slot)
{
    const size_t capacity = m_slots.size();
    size_t i = homeOf(hash, capacity);
    // place does no duplicate check; insertSlot has already made it.
    while (m_tags[i] != 0)
        i = i + 1 == capacity ? 0 : i + 1;
    m_tags[i] = tagOf(hash);
    m_slots[i] = slot;
}

void Hl7View::grow()
{
    const std::vector<quint8> oldTags = std::move(m_tags);
    const std::vector<quint32> oldSlots = std::move(m_slots);
    // Hashes are not stored, so each one is recomputed from the name in the text, and a key's
    // section from its offset. The table doubles, with a minimum of 16.
    m_tags.assign(std::max<size_t>(16, oldSlots.size() * 2), 0);
    m_slots.assign(m_tags.size(), 0);
    for (size_t i = 0; i < oldSlots.size(); ++i) {
        if (oldTags[i] == 0)
            continue;
        const Kind kind = Kind(oldSlots[i] & kKindBits);
        const int section = kind == Kind::Section ? -1 : sectionAt(oldSlots[i] & ~kKindBits);
        place(hashOf(nameAt(oldSlots[i]), section, kind), oldSlots[i]);
    }
}

int Hl7View::section(QStringView name) const
{
    const qsizetype slot = findSlot(-1, name, Kind::Section);
    // The header's offset, looked up with sectionAt, gives the section's index.
    return slot < 0 ? -1 : sectionAt(m_slots[size_t(slot)] & ~kKindBits);
}

Hl7Value Hl7View::value(int section, QStringView key) const
{
    const qsizetype slot = findSlot(section, key, Kind::Key);
    if (slot < 0)
        return {};
    const char* chars = m_text.constData();
    // The value is everything after the first '=' up to CR, LF or the end of text, untrimmed:
    // "Name = John" gives " John".
    qsizetype begin = m_slots[size_t(slot)] & ~kKindBits;
    while (chars[begin] != '=')
        ++begin;
    qsizetype end = ++begin;
    while (end < m_text.size() && chars[end] != '\r' && chars[end] != '\n')
        ++end;
    return Hl7Value(QByteArrayView(chars + begin, end - begin));
}

bool Hl7View::hasComponents(int section, QStringView key) const
{
    // True when some key in the section is this key followed by ".N". For example, "PID.5" is true
    // when "PID.5.1" was indexed there.
    return findSlot(section, key, Kind::ComponentMark) >= 0;
}

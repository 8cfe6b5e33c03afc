#pragma once

#include <QString>
#include <QStringView>
#include <unordered_map>
#include <vector>

// The text view of a message in INI form, indexed the way the "hl7.ini" file reads back: section
// names and keys match without regard to case, the first section of a name and the first key of
// a section win, and a value is everything after the key's first "=", exactly as written.
class Hl7View
{
public:
    Hl7View() = default;
    // The text stays shared, not copied: the index points into it.
    static Hl7View fromText(const QString& text);
    // A missing file is an empty view; a file that exists but cannot be read throws.
    static Hl7View load(const QString& path);
    // Writes through a temporary file, so a failed write leaves no half view behind.
    void save(const QString& path) const;

    const QString& text() const { return m_text; }
    // Index of the section, or -1.
    int section(QStringView name) const;
    // The value, or a null view when the section has no such key.
    QStringView value(int section, QStringView key) const;
    // Whether the section holds any of key.1 to key.50: without one, composing the key from its
    // components can only give empty text.
    bool hasComponents(int section, QStringView key) const;

private:
    // One open-addressing table for keys and for the marks of keys that have components: a
    // message has hundreds of keys, and a node per key would cost more than the parse.
    // The key and the value are read again from the line when a probe meets the hash: twelve bytes
    // a key keep the index small beside the text even for millions of one-letter fields.
    struct Slot
    {
        quint32 hash = 0;
        qint32 section = -1; // -1 marks a free slot
        quint32 line = 0;    // where the key's line starts; the top bit marks a component mark
    };
    static constexpr quint32 kComponentMark = 0x80000000u;

    struct FoldedHash
    {
        size_t operator()(QStringView text) const;
    };
    struct FoldedEqual
    {
        bool operator()(QStringView a, QStringView b) const;
    };

    void indexLine(QStringView line);
    quint32 offsetOf(QStringView part) const { return quint32(part.data() - m_text.constData()); }
    QStringView lineOf(const Slot& slot) const;
    QStringView keyOf(const Slot& slot) const;
    const Slot* findSlot(int section, QStringView key, quint32 mark) const;
    // False when the key was there already: the first one read wins.
    bool insertSlot(int section, QStringView key, quint32 mark, QStringView line);
    void grow();

    QString m_text;
    std::unordered_map<QStringView, int, FoldedHash, FoldedEqual> m_sections;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    int m_sectionCount = 0;
    // -1 before the first section and inside a section whose name was seen before.
    int m_current = -1;
};

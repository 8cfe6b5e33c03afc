#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

// One value of a view: Windows-1252 bytes inside the view's text, decoded when asked for.
class Hl7Value
{
public:
    Hl7Value() = default;
    explicit Hl7Value(QByteArrayView bytes) : m_bytes(bytes) {}
    // Null when the view has no such key; a key written with an empty value is not null.
    bool isNull() const { return m_bytes.isNull(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    QString toString() const;
    void appendTo(QString& out) const;

private:
    QByteArrayView m_bytes;
};

// The text view of a message in INI form, indexed the way the "hl7.ini" file reads back: section
// names and keys match without regard to case, the first section of a name and the first key of
// a section win, and a value is everything after the key's first "=", exactly as written.
// The text is kept as the file's Windows-1252 bytes and the index holds only where each line
// starts, so a view costs little more than its file.
class Hl7View
{
public:
    Hl7View() = default;
    // The text stays shared, not copied: the index points into it.
    static Hl7View fromBytes(const QByteArray& text);
    static Hl7View fromText(const QString& text);
    // A missing file is an empty view; a file that exists but cannot be read throws.
    static Hl7View load(const QString& path);
    // Rewrites the file in place: the view is rebuilt at every load and nothing reads the file
    // back after a crash, so it is not forced to disk. A failed write leaves no half view behind.
    void save(const QString& path) const;

    const QByteArray& text() const { return m_text; }
    // Index of the section, or -1.
    int section(QStringView name) const;
    // The value, or a null value when the section has no such key.
    Hl7Value value(int section, QStringView key) const;
    // Whether the section holds any of key.1 to key.50: without one, composing the key from its
    // components can only give empty text.
    bool hasComponents(int section, QStringView key) const;

private:
    // What a slot of the index stands for, kept in the top bits of its line offset.
    enum class Kind : quint32 {
        Key = 0,
        ComponentMark = 1u << 30, // key.c lines exist for this key
        Section = 2u << 30        // a section header
    };
    static constexpr quint32 kKindBits = 3u << 30;
    static constexpr qsizetype kMaxText = qsizetype(1) << 30;

    void indexLine(QByteArrayView line);
    quint32 offsetOf(QByteArrayView part) const { return quint32(part.data() - m_text.constData()); }
    QByteArrayView nameAt(quint32 slot) const;
    int sectionAt(quint32 offset) const;
    bool inSection(quint32 offset, int section) const;
    static quint32 hashOf(QStringView key, int section, Kind kind);
    static quint32 hashOf(QByteArrayView key, int section, Kind kind);
    template <typename View> qsizetype findSlot(int section, View key, Kind kind) const;
    // False when the name was there already: the first one read wins.
    bool insertSlot(int section, QByteArrayView key, Kind kind, QByteArrayView line);
    void place(quint32 hash, quint32 slot);
    void grow();

    QByteArray m_text;
    // Where each section's header line starts; a section's lines run to the next one's header.
    std::vector<quint32> m_sectionStarts;
    // One open-addressing table for sections, keys and the marks of keys that have components.
    // A slot is one byte of hash (0 when free) and where its line starts: names are read again
    // from the text when the byte matches, so even millions of one-letter fields cost a few
    // bytes each beside the text.
    std::vector<quint8> m_tags;
    std::vector<quint32> m_slots;
    size_t m_used = 0;
    // -1 before the first section and inside a section whose name was seen before.
    int m_current = -1;
};

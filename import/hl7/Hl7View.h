#pragma once

#include <QString>
#include <QStringView>
#include <unordered_map>
#include <unordered_set>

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
    struct EntryKey
    {
        int section;
        QStringView key;
    };
    struct FoldedHash
    {
        size_t operator()(QStringView text) const;
        size_t operator()(const EntryKey& entry) const;
    };
    struct FoldedEqual
    {
        bool operator()(QStringView a, QStringView b) const;
        bool operator()(const EntryKey& a, const EntryKey& b) const;
    };

    void indexLine(QStringView line);
    void noteComponent(QStringView key);

    QString m_text;
    std::unordered_map<QStringView, int, FoldedHash, FoldedEqual> m_sections;
    std::unordered_map<EntryKey, QStringView, FoldedHash, FoldedEqual> m_entries;
    std::unordered_set<EntryKey, FoldedHash, FoldedEqual> m_composed;
    int m_sectionCount = 0;
    // -1 before the first section and inside a section whose name was seen before.
    int m_current = -1;
};

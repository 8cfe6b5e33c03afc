#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// An INI file with the semantics sites know from Windows: section and key names match without
// regard to case, surrounding blanks and one pair of matching quotes around a value are dropped,
// lines that are neither a section, a key nor a comment are kept but ignored, and a write
// changes only the line of its key so every other line stays as it was.
class IniFile
{
public:
    IniFile() = default;
    static IniFile fromText(const QString& text);
    // A missing file is an empty INI file; a file that exists but cannot be read throws.
    static IniFile load(const QString& path);

    QString value(const QString& section, const QString& key) const;
    std::optional<QString> find(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    bool isModified() const { return m_modified; }

    // CR LF line ends, Windows-1252 bytes.
    QString text() const;
    // Writes through a temporary file, so a failed write leaves the old file whole.
    void save(const QString& path) const;

private:
    struct Line
    {
        QString raw;
        QString section; // set for a section header
        QString key;     // set for a key line
        QString value;
    };
    static Line parseLine(const QString& raw);
    // Index of the header of the first section of that name, or -1.
    int sectionHeader(const QString& section) const;
    // Index of the first key line of that section, or -1.
    int keyLine(int header, const QString& key) const;
    int sectionEnd(int header) const;

    QList<Line> m_lines;
    bool m_modified = false;
};

#pragma once

#include "base/ProgramFolder.h"
#include "import/hl7/Hl7Text.h"
#include "import/hl7/Hl7View.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_set>
#include <utility>

// A segment line turned into view lines: the upper-cased segment name, then one NAME.f=field or
// NAME.f.c=component line per value that is not blank, then COUNT=last field.
struct Hl7SegmentLines
{
    QString name;
    QStringList lines;
};

// Reads an HL7 version 2 order message into a flat text view in INI form, one section per segment
// occurrence, saves it as "hl7.ini" in the program folder and answers lookups by address (PID.5.1,
// OBX-2.5). Lookups answer for the last load that found a message, exactly as the saved file reads.
class THL7
{
public:
    // Keeps the view in memory only, for looking at a file without touching a workstation.
    THL7();
    explicit THL7(const ProgramFolder& folder);

    // A source holding "MSH|" anywhere is a message: its view replaces the saved one. A missing
    // file leaves the parser empty; a file that cannot be read, is no regular file or is larger
    // than kMaxFileBytes, or a view that cannot be saved, throws.
    void LoadMessage(const QString& source, bool fromFile);
    // Far beyond any order (a few kilobytes), and what the view of a file may cost stays bounded.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;
    bool isLoaded() const { return m_loaded; }
    // The parser's lines: the view after a message, else the lines of the last source.
    QStringList lines() const;
    // Where the view is saved; empty for a parser that keeps it in memory only.
    QString viewFile() const;

    QString GetValue(const QString& address) const;
    QString GetJoinedValues(const QString& addresses, const QString& separator) const;
    // Every occurrence's value as a comma-text item in double quotes, each followed by a comma.
    QString GetRepeatedValues(const QString& address) const;
    QString GetObxValue(const QString& name) const;
    // NAME="value": for each NAME=addresses item of a ":"-separated specification.
    QString GetExtraFields(const QString& specification) const;

    QString ParseMessage(const QString& message);
    static Hl7SegmentLines ParseSegment(const QString& line, const QString& separators);
    static void SplitText(const QString& text, QChar delimiter, QStringList& list);
    static std::pair<QString, QString> SplitPair(const QString& text, QChar delimiter);
    static QString TrimTrailing(const QString& text, QChar character);

private:
    struct ExactHash
    {
        size_t operator()(QStringView text) const;
    };
    // A view with the names its "Message" section lists, read back from the view itself.
    struct Lookup
    {
        Hl7View view;
        QString repeatedText;
        QString sectionListText;
        std::unordered_set<QStringView, ExactHash> repeatedNames;
        std::unordered_set<QStringView, ExactHash> sectionList;
        // OBX-1 to OBX-100 identifiers, gathered on the first observation lookup
        mutable std::optional<QStringList> obxIdentifiers;
    };

    static QByteArray buildView(QByteArrayView message, Hl7Text::LineBreaks breaks);
    // Saves the view, then answers lookups from it.
    void adopt(const QByteArray& viewText);
    void setLookup(Hl7View view) const;
    const Lookup& lookup() const;
    void valueInto(QStringView address, QString& out) const;

    std::optional<ProgramFolder> m_folder;
    bool m_loaded = false;
    // The parser's lines as Windows-1252 bytes, each ending CR LF.
    QByteArray m_text;
    // Read from the saved view on first use when no message was parsed yet.
    mutable std::optional<Lookup> m_lookup;
};

/*
 * Turns an HL7 version 2 message into an INI-form text view and answers address lookups from it.
 * LoadMessage reads the source as Windows-1252 bytes, buildView writes one section per segment
 * occurrence plus a closing Message section, and adopt saves that view through Hl7View and
 * installs it as the Lookup held in m_lookup. Every getter goes through valueInto, which calls
 * lookup() and so reads the saved view back from the folder when nothing is installed yet. Once a
 * message load begins, the saved file is emptied and m_lookup reset before the new view is built,
 * so a failed save leaves both empty rather than holding the older message.
 */
#include "import/hl7/THL7.h"

#include "base/AnsiText.h"
#include "base/CommaText.h"
#include "base/Errors.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kViewFileName = QStringLiteral("hl7.ini");
// The field separator comes first and the component separator second; buildView takes both from
// here, while ParseSegment is given its own.
const QString kSeparators = QStringLiteral("|^");
const QString kObxIdentifierSuffix = QStringLiteral(".3.2");
const QString kMessageSection = QStringLiteral("Message");
// Bounds the numbered sections GetRepeatedValues tries and the OBX identifiers GetObxValue
// gathers.
constexpr int kMaxOccurrences = 100;
// valueInto joins components 1 to this number, the same range Hl7View::hasComponents looks at.
constexpr int kMaxComponents = 50;

// An address or key assembled on the stack: lookups run by the thousand per import.
class KeyBuffer
{
public:
    KeyBuffer& add(QStringView text)
    {
        m_chars.append(text.data(), text.size());
        return *this;
    }
    KeyBuffer& add(QChar c)
    {
        m_chars.append(c);
        return *this;
    }
    KeyBuffer& addNumber(qsizetype number)
    {
        Hl7Text::appendNumber(m_chars, number);
        return *this;
    }
    void truncate(qsizetype size) { m_chars.resize(size); }
    qsizetype size() const { return m_chars.size(); }
    // The view is good only until the next add or truncate on this buffer, since appending can
    // move the characters off the stack.
    QStringView view() const { return QStringView(m_chars.constData(), m_chars.size()); }

private:
    QVarLengthArray<QChar, 96> m_chars;
};

using Hl7Text::ascii;
using Hl7Text::CharOf;

template <typename View> auto segmentName(View line, CharOf<View> fieldSeparator)
{
    const qsizetype end = Hl7Text::find(line, fieldSeparator);
    // The text before the first field separator, or the whole line without one, trimmed and
    // upper-cased: "obx|1|..." names the segment "OBX".
    return Hl7Text::asciiUpper(Hl7Text::trimmed(end < 0 ? line : line.first(end)));
}

// In these segments the name is field 1, so the encoding characters are field 2.
bool numbersNameAsFieldOne(const QString& name)
{
    return name == QLatin1String("MSH") || name == QLatin1String("H");
}
bool numbersNameAsFieldOne(const QByteArray& name)
{
    return name == "MSH" || name == "H";
}

// Hands each value of a segment line to addLine(field, component or 0, value) and returns the
// number of the last field that is not blank.
template <typename View, typename Name, typename AddLine>
qsizetype emitFields(View line, const Name& name, CharOf<View> fieldSeparator,
                     CharOf<View> componentSeparator, AddLine&& addLine)
{
    // Raising each piece's number by one for MSH and H keeps field numbers as HL7 counts them,
    // where the field separator itself is field 1.
    const qsizetype offset = numbersNameAsFieldOne(name) ? 1 : 0;
    // the encoding characters (^~\&) are one value, not components
    const CharOf<View> encodingMark[2] = {componentSeparator, ascii<CharOf<View>>(u'~')};
    // A piece holding the component separator directly followed by "~", such as "^~\&", is the
    // encoding characters and stays one value.
    const View encoding(encodingMark, 2);
    qsizetype last = 0;
    Hl7Text::forEachPiece(line, fieldSeparator, [&](qsizetype i, View piece) {
        const qsizetype field = i + offset;
        const bool blank = Hl7Text::isBlank(piece);
        if (Hl7Text::find(piece, componentSeparator) >= 0 && !piece.contains(encoding)) {
            // Components are numbered from 1 by position, and blank ones are skipped without
            // renumbering: "DOE^^J" gives components 1 and 3.
            Hl7Text::forEachPiece(piece, componentSeparator, [&](qsizetype j, View component) {
                if (!Hl7Text::isBlank(component))
                    addLine(field, j + 1, component);
            });
        } else if (!blank) {
            addLine(field, 0, piece);
        }
        if (!blank)
            last = field;
    });
    return last;
}

// NAME.f=value or NAME.f.c=value and CR LF, onto a QString or the bytes of a view.
template <typename Out, typename View>
void appendViewLine(Out& out, const Out& name, qsizetype field, qsizetype component, View value)
{
    using Char = typename Out::value_type;
    QVarLengthArray<Char, 64> key;
    key.append(name.constData(), name.size());
    key.append(ascii<Char>(u'.'));
    Hl7Text::appendNumber(key, field);
    if (component > 0) {
        key.append(ascii<Char>(u'.'));
        Hl7Text::appendNumber(key, component);
    }
    key.append(ascii<Char>(u'='));
    out.append(key.constData(), key.size());
    out.append(value.data(), value.size());
    // Every line ends CR LF whatever the message used; ParseSegment chops these two characters off
    // again.
    const Char lineEnd[2] = {ascii<Char>(u'\r'), ascii<Char>(u'\n')};
    out.append(lineEnd, 2);
}

// The bytes of a message file; no value when there is no such file. Only a regular file of at
// most kMaxFileBytes is read: a pipe or a device could block the import or never end.
std::optional<QByteArray> readMessageFile(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting on a pipe that has no writer; the descriptor is checked
    // to be a regular file right after.
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Only a missing file counts as no message; any other failure to open throws with the
        // system's reason.
        if (errno == ENOENT)
            return std::nullopt;
        throw FieldpostError(
            QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw FieldpostError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    struct stat info
    {
    };
    // fstat runs on the open descriptor, so the check applies to the file actually opened, not to
    // whatever the path names later.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        throw FieldpostError(QStringLiteral("Cannot read %1: not a regular file").arg(path));
    const auto tooLarge = [&path] {
        return FieldpostError(
            QStringLiteral("Cannot read %1: it is larger than %2 MB, more than any HL7 order")
                .arg(path)
                .arg(THL7::kMaxFileBytes >> 20));
    };
    if (info.st_size > THL7::kMaxFileBytes)
        throw tooLarge();
    // A byte more than the size tells that the file grew while it was read.
    QByteArray bytes = file.read(qint64(info.st_size) + 1);
    // When more than the stated size came back, reading goes on up to one byte past the limit so a
    // file that grew past it is caught below: a file stated at 1000 bytes that returned 1001 reads
    // up to kMaxFileBytes + 1 bytes in all.
    if (bytes.size() > info.st_size)
        bytes += file.read(THL7::kMaxFileBytes + 1 - bytes.size());
    if (bytes.size() > THL7::kMaxFileBytes)
        throw tooLarge();
    if (file.error() != QFileDevice::NoError)
        throw FieldpostError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return bytes;
}

} // namespace

// Hashes case for case, so the name sets match names exactly as the Message section writes them.
size_t THL7::ExactHash::operator()(QStringView text) const
{
    return qHash(text);
}

THL7::THL7() = default;

THL7::THL7(const ProgramFolder& folder) : m_folder(folder) {}

QString THL7::viewFile() const
{
    return m_folder ? m_folder->filePath(kViewFileName) : QString();
}

QStringList THL7::lines() const
{
    QStringList result;
    Hl7Text::forEachLine(QByteArrayView(m_text), Hl7Text::LineBreaks::AnyOfCrLf,
                         [&result](QByteArrayView line) {
                             result.append(QString());
                             AnsiText::appendDecoded(result.last(), line);
                         });
    return result;
}

void THL7::LoadMessage(const QString& source, bool fromFile)
{
    // Cleared first, so a missing file ends with an empty parser that is not loaded; the lookup is
    // left as it was.
    m_loaded = false;
    m_text.clear();
    // Files hold Windows-1252 bytes and so does the view: a message is never decoded whole.
    QByteArray text;
    if (fromFile) {
        std::optional<QByteArray> bytes = readMessageFile(source);
        if (!bytes)
            return;
        text = std::move(*bytes);
    } else {
        text = AnsiText::encode(source);
    }
    // The test is case-sensitive. Without a match the source's lines are kept with CR LF endings,
    // while the saved view and the lookups still answer for the last message.
    if (!text.contains("MSH|")) {
        Hl7Text::forEachLine(QByteArrayView(text), Hl7Text::LineBreaks::AnyOfCrLf,
                             [this](QByteArrayView line) {
                                 m_text.append(line);
                                 m_text.append("\r\n");
                             });
        return;
    }
    // the saved view is emptied, not removed, until the new one is written: a file written in
    // place again costs the file system no new entry at every load
    if (m_folder)
        QFile::resize(viewFile(), 0);
    // An empty lookup replaces the old one, so if building or saving throws, lookups find nothing
    // rather than the older message, and lookup() does not read the emptied file back.
    m_lookup.emplace();
    const QByteArray view = buildView(text, Hl7Text::LineBreaks::AnyOfCrLf);
    text = QByteArray();
    adopt(view);
    // m_text and m_loaded change only after the view was saved and installed.
    m_text = view;
    m_loaded = true;
}

QString THL7::ParseMessage(const QString& message)
{
    // Lines break at LF only here. The view is saved and installed like a loaded one, but m_text
    // and isLoaded() stay as they were.
    const QByteArray view = buildView(AnsiText::encode(message), Hl7Text::LineBreaks::AtLf);
    adopt(view);
    return AnsiText::decode(view);
}

QByteArray THL7::buildView(QByteArrayView message, Hl7Text::LineBreaks breaks)
{
    const char fieldSeparator = kSeparators[0].toLatin1();
    const char componentSeparator = kSeparators[1].toLatin1();

    // Names are compared as their sections are named, so a name sent in two spellings still
    // gets numbered sections instead of two sections of one name.
    QSet<QByteArray> seen;
    QSet<QByteArray> repeated;
    QList<QByteArray> repeatedInOrder;
    // First pass: finds the names that occur more than once, in the order each is first repeated,
    // so only those get numbered sections.
    Hl7Text::forEachLine(message, breaks, [&](QByteArrayView line) {
        if (Hl7Text::isBlank(line))
            return;
        const QByteArray name = segmentName(line, fieldSeparator);
        if (!seen.contains(name)) {
            seen.insert(name);
        } else if (!repeated.contains(name)) {
            repeated.insert(name);
            repeatedInOrder.append(name);
        }
    });

    QByteArray view;
    view.reserve(message.size() * 2 + 256);
    QHash<QByteArray, int> occurrences;
    QSet<QByteArray> listed;
    QByteArray sectionList;
    // Second pass, traced for MSH, PID, OBX, OBX: sections [MSH], [PID], [OBX-1] and [OBX-2], with
    // keys on the plain name (OBX.5 in both OBX sections), which is why valueInto strips the
    // number from an address to form the key.
    Hl7Text::forEachLine(message, breaks, [&](QByteArrayView line) {
        if (Hl7Text::isBlank(line))
            return;
        const QByteArray name = segmentName(line, fieldSeparator);
        QByteArray section = name;
        if (repeated.contains(name)) {
            section.append('-');
            Hl7Text::appendNumber(section, ++occurrences[name]);
        }
        // Each section name is listed once, even when a segment literally named like "OBX-1" meets
        // a numbered one.
        if (!listed.contains(section)) {
            listed.insert(section);
            sectionList += section + ',';
        }
        view += '[' + section + "]\r\n";
        const qsizetype last = emitFields(line, name, fieldSeparator, componentSeparator,
                                          [&](qsizetype field, qsizetype component, QByteArrayView value) {
                                              appendViewLine(view, name, field, component, value);
                                          });
        // COUNT is the number of the last field that is not blank, 0 when there is none.
        view += "COUNT=";
        Hl7Text::appendNumber(view, last);
        view += "\r\n\r\n";
    });

    // The Message section closes the view; for the trace above it holds
    // SegmentList=MSH,PID,OBX-1,OBX-2, then SegmentMult=OBX, and OBX=2, each list ending in a
    // comma.
    view += '[' + kMessageSection.toLatin1() + "]\r\nSegmentList=" + sectionList;
    view += "\r\nSegmentMult=";
    for (const QByteArray& name : repeatedInOrder)
        view += name + ',';
    view += "\r\n";
    for (const QByteArray& name : repeatedInOrder) {
        view += name + '=';
        Hl7Text::appendNumber(view, occurrences.value(name));
        view += "\r\n";
    }
    view += "\r\n";
    return view;
}

void THL7::adopt(const QByteArray& viewText)
{
    Hl7View view = Hl7View::fromBytes(viewText);
    // The view is saved before it is installed, so a save that throws leaves the lookup as it was.
    if (m_folder)
        view.save(viewFile());
    setLookup(std::move(view));
}

void THL7::setLookup(Hl7View view) const
{
    // Emplacing drops the previous Lookup together with its cached OBX identifiers; the method is
    // const because lookup() installs the saved view on first use.
    Lookup& current = m_lookup.emplace();
    current.view = std::move(view);
    const int message = current.view.section(kMessageSection);
    // A view without a Message section has empty name sets, and every address is then read as
    // written.
    if (message < 0)
        return;
    // The sets hold views into repeatedText and sectionListText, so both strings live in the same
    // Lookup as the sets.
    current.repeatedText = current.view.value(message, u"SegmentMult").toString();
    for (QStringView name : Hl7Text::split(QStringView(current.repeatedText), u','))
        current.repeatedNames.insert(name);
    current.sectionListText = Hl7Text::asciiUpper(current.view.value(message, u"SegmentList").toString());
    for (QStringView name : Hl7Text::split(QStringView(current.sectionListText), u','))
        current.sectionList.insert(name);
}

const THL7::Lookup& THL7::lookup() const
{
    // Without an installed lookup the saved file is read, so a parser made with a folder answers
    // for the view an earlier load saved there; a file that cannot be read throws.
    if (!m_lookup)
        setLookup(m_folder ? Hl7View::load(viewFile()) : Hl7View());
    return *m_lookup;
}

void THL7::valueInto(QStringView address, QString& out) const
{
    // Emptied first: every early return answers empty text.
    out.resize(0);
    const qsizetype dot = Hl7Text::find(address, u'.');
    if (dot < 0)
        return;
    const Lookup& current = lookup();
    const QStringView rest = address.sliced(dot);
    QStringView segment = address.first(dot);
    // a plain repeated name means its first occurrence
    KeyBuffer firstOccurrence;
    if (current.repeatedNames.contains(segment))
        segment = firstOccurrence.add(segment).add(u"-1").view();
    QStringView sectionName = segment;
    QStringView key = address;
    KeyBuffer baseKey;
    // A numbered address reads its key on the plain name: "OBX-2.5" finds section OBX-2 and key
    // OBX.5. When that name is not repeated the number is dropped from the section too, so
    // "ZX-3.1" reads key ZX.1 of the one [ZX] section.
    const qsizetype dash = Hl7Text::find(segment, u'-');
    if (dash >= 0) {
        const QStringView base = segment.first(dash);
        key = baseKey.add(base).add(rest).view();
        if (!current.repeatedNames.contains(base))
            sectionName = base;
    }
    const int section = current.view.section(sectionName);
    if (section < 0)
        return;
    // A value written directly wins; an empty or missing one falls through to the field's
    // components.
    const Hl7Value direct = current.view.value(section, key);
    if (!direct.isEmpty()) {
        direct.appendTo(out);
        return;
    }
    if (!current.view.hasComponents(section, key))
        return;
    // a field split into components is returned whole, its components joined again
    KeyBuffer component;
    component.add(key).add(u'.');
    const qsizetype stem = component.size();
    // Traced for PID.5.1=DOE and PID.5.3=J: the 50 slots give "DOE^^J" followed by a run of
    // carets, and trimming the trailing ones leaves "DOE^^J".
    for (int c = 1; c <= kMaxComponents; ++c) {
        component.truncate(stem);
        current.view.value(section, component.addNumber(c).view()).appendTo(out);
        out.append(u'^');
    }
    qsizetype end = out.size();
    while (end > 0 && out[end - 1] == u'^')
        --end;
    out.truncate(end);
}

QString THL7::GetValue(const QString& address) const
{
    QString value;
    valueInto(address, value);
    return value;
}

// The separator goes between every pair of addresses even when values are empty, so positions
// stay: an empty first value in "A,B" gives the separator followed by the second value.
QString THL7::GetJoinedValues(const QString& addresses, const QString& separator) const
{
    QString joined;
    QString value;
    const QStringList list = CommaText::read(addresses);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            joined += separator;
        valueInto(list[i], value);
        joined += value;
    }
    return joined;
}

// Sections SEG-1, SEG-2 and so on are tried while the Message section lists them, the first gap
// ending the scan; a name with no numbered sections gives the one item of GetValue(address).
QString THL7::GetRepeatedValues(const QString& address) const
{
    const Lookup& current = lookup();
    const qsizetype dot = address.indexOf(u'.');
    const QStringView segment = dot < 0 ? QStringView(address) : QStringView(address).first(dot);
    const QString rest = dot < 0 ? QString() : address.sliced(dot);
    QString result;
    QString value;
    for (int n = 1; n <= kMaxOccurrences; ++n) {
        KeyBuffer section;
        section.add(segment).add(u'-').addNumber(n);
        if (!current.sectionList.contains(section.view()))
            break;
        valueInto(Hl7Text::asciiUpper(section.add(rest).view()), value);
        result += CommaText::quoted(value) + u',';
    }
    if (result.isEmpty())
        result = CommaText::quoted(GetValue(address)) + u',';
    return result;
}

QString THL7::GetObxValue(const QString& name) const
{
    const QString wanted = Hl7Text::asciiUpper(name);
    // an empty name is no observation's name
    if (wanted.isEmpty())
        return {};
    const Lookup& current = lookup();
    // Identifiers of OBX-1 to OBX-100 are read once per installed lookup and kept in it; with a
    // single OBX every number reads that one section.
    if (!current.obxIdentifiers) {
        QStringList identifiers;
        QString identifier;
        for (int n = 1; n <= kMaxOccurrences; ++n) {
            KeyBuffer address;
            valueInto(address.add(u"OBX-").addNumber(n).add(kObxIdentifierSuffix).view(), identifier);
            identifiers.append(identifier);
        }
        current.obxIdentifiers = identifiers;
    }
    for (qsizetype i = 0; i < current.obxIdentifiers->size(); ++i) {
        // The first identifier holding the upper-cased name anywhere in it wins, and that
        // occurrence's field 5 is returned.
        if (current.obxIdentifiers->at(i).contains(wanted))
            return GetValue(QStringLiteral("OBX-%1.5").arg(i + 1));
    }
    return {};
}

QString THL7::GetExtraFields(const QString& specification) const
{
    QString result;
    QStringList pieces;
    SplitText(specification, u':', pieces);
    for (const QString& piece : pieces) {
        // Each piece is trimmed and upper-cased whole, addresses included, then split at its first
        // "=": "a=pid.5,pid.7" gives name A and addresses PID.5,PID.7.
        const auto [name, addresses] = SplitPair(Hl7Text::asciiUpper(Hl7Text::trimmed(piece)), u'=');
        result += name + QLatin1String("=\"") + GetJoinedValues(addresses, QStringLiteral("&")) +
                  QLatin1String("\":");
    }
    return result;
}

Hl7SegmentLines THL7::ParseSegment(const QString& line, const QString& separators)
{
    // The first character is the field separator and the second the component separator; fewer
    // than two cannot split a segment.
    if (separators.size() < 2)
        throw FieldpostError(
            QStringLiteral("HL7 separators \"%1\" need a field and a component separator").arg(separators));
    Hl7SegmentLines segment;
    segment.name = segmentName(QStringView(line), separators[0]);
    const qsizetype last = emitFields(QStringView(line), segment.name, separators[0], separators[1],
                                      [&segment](qsizetype field, qsizetype component, QStringView value) {
                                          QString viewLine;
                                          appendViewLine(viewLine, segment.name, field, component, value);
                                          // Drops the CR LF that appendViewLine ends each line
                                          // with.
                                          viewLine.chop(2);
                                          segment.lines.append(viewLine);
                                      });
    QString count = QStringLiteral("COUNT=");
    Hl7Text::appendNumber(count, last);
    segment.lines.append(count);
    return segment;
}

void THL7::SplitText(const QString& text, QChar delimiter, QStringList& list)
{
    list.clear();
    for (QStringView piece : Hl7Text::split(QStringView(text), delimiter))
        list.append(piece.toString());
}

std::pair<QString, QString> THL7::SplitPair(const QString& text, QChar delimiter)
{
    QStringList pieces;
    // The two delimiters added give a text without one a second piece: "A" gives "A" and empty
    // text, and anything after a second delimiter is dropped.
    SplitText(text + delimiter + delimiter, delimiter, pieces);
    return {pieces[0], pieces[1]};
}

QString THL7::TrimTrailing(const QString& text, QChar character)
{
    // Only the trailing run goes; a text made only of the character gives empty text.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == character)
        --end;
    return text.first(end);
}

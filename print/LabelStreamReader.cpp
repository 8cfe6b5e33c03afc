/*
 * Parses EPL2 and ZPL II label text back into a LabelLayout of text and barcode items, with
 * positions and sizes in dots. read picks the language from the stream's first characters. readEpl
 * handles one command per line, while readZpl walks from one "^" or "~" command to the next.
 * readZpl carries the label home, field origin, font and barcode state until a ^FD...^FS field
 * uses them. A number that does not parse, an EPL font outside 1 to 5 or an unterminated field
 * throws a FieldpostError quoting the command.
 */
#include "print/LabelStreamReader.h"

#include "base/Errors.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Character cell of the resident EPL2 fonts 1 to 5 at 200 dpi (width, height in dots).
struct Cell
{
    int width;
    int height;
};
// Indexed by EPL font number minus one; readEpl checks the range 1 to 5 before indexing.
constexpr Cell kEplFonts[] = {{8, 12}, {10, 16}, {12, 20}, {14, 24}, {32, 48}};

const QRegularExpression& zplCommandStart()
{
    // A function-local static, so the pattern is built once and shared by every call.
    static const QRegularExpression start(QStringLiteral("[\\^~]"));
    return start;
}

FieldpostError malformed(const QString& command)
{
    return FieldpostError(
        QStringLiteral("The label command \"%1\" cannot be read; the label cannot be shown.").arg(command));
}

int toNumber(const QString& text, const QString& command)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw malformed(command);
    return number;
}

// An EPL2 line "Xa,b,c,...,"data"": the numbers before the quoted data, and the data with its
// backslash escapes undone.
struct EplCommand
{
    QStringList fields;
    QString data;
};

EplCommand splitEpl(const QString& line, int fieldCount)
{
    const qsizetype open = line.indexOf(u'"');
    // Rejects a line that has no quote or does not end in one, and a line whose only quote is its
    // last character; an empty "" data field passes.
    if (open < 0 || !line.endsWith(u'"') || open == line.size() - 1)
        throw malformed(line);
    EplCommand command;
    // Example: for A20,18,0,3,1,1,N,"ID" the text between the command letter and the quote is
    // 20,18,0,3,1,1,N, which splits into seven numbers and a trailing empty field.
    command.fields = line.mid(1, open - 1).split(u',');
    // the field list ends with the comma before the opening quote
    if (command.fields.size() != fieldCount + 1 || !command.fields.last().isEmpty())
        throw malformed(line);
    command.fields.removeLast();
    const QString quoted = line.mid(open + 1, line.size() - open - 2);
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == u'\\' && i + 1 < quoted.size())
            ++i;
        command.data += quoted[i];
    }
    return command;
}

// Undoes the ^FH escapes "_XX" (two hex digits) of ZPL field data.
QString unhex(const QString& data, const QString& command)
{
    QString out;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != u'_') {
            out += data[i];
            continue;
        }
        bool ok = false;
        // Example: "AB_41C" yields A, B, the character with code 0x41, and C; a "_" with fewer
        // than two characters after it, or with two that are not hex digits, throws.
        const int code = data.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok || i + 2 >= data.size())
            throw malformed(command);
        out += QChar(code);
        i += 2;
    }
    return out;
}

} // namespace

LabelLayout LabelStreamReader::read(const QString& stream)
{
    // A ZPL stream must begin with ^XA, and an EPL2 stream with a line break or an N; anything
    // else throws.
    if (stream.startsWith(QLatin1String("^XA")))
        return readZpl(stream);
    if (stream.startsWith(u'\n') || stream.startsWith(u'N'))
        return readEpl(stream);
    throw FieldpostError(
        QStringLiteral("This is neither an EPL2 nor a ZPL label stream; it cannot be shown."));
}

LabelLayout LabelStreamReader::readEpl(const QString& stream)
{
    LabelLayout layout;
    // Lines other than q, A and B are skipped; a q line gives the label width in dots.
    for (const QString& line : stream.split(u'\n')) {
        if (line.startsWith(u'q')) {
            layout.widthDots = toNumber(line.mid(1), line);
        } else if (line.startsWith(u'A')) {
            // A x,y,rotation,font,horizontal multiplier,vertical multiplier,reverse,"text"
            const EplCommand a = splitEpl(line, 7);
            // Field 3 is the font number, and fields 4 and 5 multiply its cell: font 3 with
            // multipliers 2 and 1 gives a 24 by 20 dot box.
            const int font = toNumber(a.fields[3], line);
            if (font < 1 || font > 5)
                throw malformed(line);
            const Cell cell = kEplFonts[font - 1];
            layout.texts.append({toNumber(a.fields[0], line), toNumber(a.fields[1], line),
                                 cell.width * toNumber(a.fields[4], line),
                                 cell.height * toNumber(a.fields[5], line), a.data});
        } else if (line.startsWith(u'B')) {
            // B x,y,rotation,selection,narrow,wide,height,human readable,"data"
            const EplCommand b = splitEpl(line, 8);
            // The barcode takes x and y, then height (field 6), narrow bar (field 4) and wide bar
            // (field 5), in the same order the ZPL branch fills.
            layout.barcodes.append({toNumber(b.fields[0], line), toNumber(b.fields[1], line),
                                    toNumber(b.fields[6], line), toNumber(b.fields[4], line),
                                    toNumber(b.fields[5], line), b.data});
        }
    }
    return layout;
}

LabelLayout LabelStreamReader::readZpl(const QString& stream)
{
    LabelLayout layout;
    // State that ^LH, ^FO, ^A, ^B3 and ^FH set and each ^FD field reads; the starting cell equals
    // what ^A0N,25,12 would set.
    int homeX = 0;
    int homeY = 0;
    int x = 0;
    int y = 0;
    Cell font{12, 25};
    int barcodeHeight = 0;
    bool hexData = false;

    qsizetype at = stream.indexOf(u'^');
    // at points at a "^", and at least two characters must follow it to form a command code.
    while (at >= 0 && at + 3 <= stream.size()) {
        const QString code = stream.mid(at + 1, 2);
        if (code == QLatin1String("FD")) {
            // Field data runs up to the next ^FS and may itself contain "^" or "~", so it is cut
            // out whole rather than split at command starts.
            const qsizetype end = stream.indexOf(QLatin1String("^FS"), at);
            if (end < 0)
                throw malformed(stream.mid(at, 20));
            QString data = stream.mid(at + 3, end - at - 3);
            if (hexData)
                data = unhex(data, stream.mid(at, end - at));
            // A pending ^B3 height makes the field a barcode with narrow 2 and wide 4; otherwise
            // it is text in the last ^A cell. Positions add the home to the origin: ^LH10,0 and
            // ^FO20,18 give 30,18.
            if (barcodeHeight > 0)
                layout.barcodes.append({homeX + x, homeY + y, barcodeHeight, 2, 4, data});
            else
                layout.texts.append({homeX + x, homeY + y, font.width, font.height, data});
            // The barcode height and hex flag last for one field only, while origin, home and font
            // carry over to later fields.
            barcodeHeight = 0;
            hexData = false;
            at = stream.indexOf(u'^', end + 3);
            continue;
        }
        qsizetype next = stream.indexOf(zplCommandStart(), at + 1);
        // The command runs to the next "^" or "~", or to the end of the stream, and its parameters
        // follow the caret and two-letter code. Example: ^A0N,25,12 gives code A0 and parameters
        // N, 25 and 12, so a 12 by 25 dot cell.
        const QString command = stream.mid(at, next < 0 ? -1 : next - at);
        const QStringList params = command.mid(3).split(u',');
        if (code == QLatin1String("PW")) {
            // split always yields at least one part, so params[0] exists even for a bare ^PW; an
            // empty one throws in toNumber.
            layout.widthDots = toNumber(params[0], command);
        } else if (code == QLatin1String("LH") && params.size() == 2) {
            homeX = toNumber(params[0], command);
            homeY = toNumber(params[1], command);
        } else if (code == QLatin1String("FO") && params.size() >= 2) {
            x = toNumber(params[0], command);
            y = toNumber(params[1], command);
        } else if (code.startsWith(u'A') && params.size() == 3) {
            font = {toNumber(params[2], command), toNumber(params[1], command)};
        } else if (code == QLatin1String("B3") && params.size() >= 3) {
            // Only ^B3 marks the next field as a barcode, with its third parameter as the height:
            // ^B3N,N,100,Y,N gives 100.
            barcodeHeight = toNumber(params[2], command);
        } else if (code == QLatin1String("FH")) {
            hexData = true;
        }
        // a "~" command (darkness) between two "^" commands places nothing
        while (next >= 0 && stream[next] == u'~')
            next = stream.indexOf(zplCommandStart(), next + 1);
        at = next;
    }
    return layout;
}

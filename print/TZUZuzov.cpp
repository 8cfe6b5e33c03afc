/*
 * Builds one label's printer commands as text, in ZPL when the upper-cased printer name contains
 * "-Z" and in EPL2 otherwise, then sends them raw. StartLabel picks the language and writes the
 * header from PrinterName, BarCodeWidth and Density as they stand, so these must be set before it
 * runs. AddText and AddBarcode append fields, LabelStream adds the terminator, and PrintLabel
 * sends the stream and copies it to LastLabel.txt.
 */
#include "print/TZUZuzov.h"

#include "base/AnsiText.h"
#include "base/TextFile.h"
#include "print/RawPrint.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QString kDocumentName = QStringLiteral("Corvanica ZUZuzov");
const QString kLastLabelFile = QStringLiteral("LastLabel.txt");
constexpr int kDotsPerInch = 200;
constexpr int kEplMaxTextLength = 35;

// Font sizes without an entry fall back to EPL2 font 1.
int eplFontFor(int fontSize)
{
    switch (fontSize) {
    case 7:
        return 2;
    case 10:
        return 3;
    case 12:
        return 4;
    case 24:
        return 5;
    default:
        return 1;
    }
}

// A quote or line break inside EPL2 field data would end the command early and let the rest of
// the text run as printer commands.
QString eplField(const QString& text)
{
    // A backslash or quote gets a backslash before it, and every control code becomes a space, so
    // a"b goes out as "a\"b".
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c.unicode() < 0x20 ? QChar(u' ') : c;
    }
    return u'"' + out + u'"';
}

// In ZPL a caret or tilde inside field data starts a command; such data goes hex-escaped (^FH).
QString zplField(const QString& data)
{
    if (!data.contains(u'^') && !data.contains(u'~'))
        return QStringLiteral("^FD") + data + QStringLiteral("^FS");
    // The underscore goes first because it is the ^FH escape mark. "a^b_c" becomes "a_5Eb_5Fc",
    // whereas escaping ^ first would turn its "_5E" into "_5F5E".
    QString escaped = data;
    escaped.replace(u'_', QStringLiteral("_5F"))
        .replace(u'^', QStringLiteral("_5E"))
        .replace(u'~', QStringLiteral("_7E"));
    return QStringLiteral("^FH^FD") + escaped + QStringLiteral("^FS");
}

} // namespace

TZUZuzov::TZUZuzov(const ProgramFolder& folder) : m_folder(folder)
{
    StartLabel();
}

void TZUZuzov::StartLabel()
{
    PrinterType =
        PrinterName.toUpper().contains(QLatin1String("-Z")) ? QStringLiteral("Z") : QStringLiteral("E");
    // Truncated, not rounded: 1.15 inches gives 229 dots, which label set-ups for that width expect.
    const QString dots = QString::number(std::trunc(kDotsPerInch * BarCodeWidth), 'f', 0);
    if (isZpl())
        m_commands = QStringLiteral("^XA^PW%1~SD%2^PR3^LH1,1").arg(dots, Density);
    else
        m_commands = QStringLiteral("\nN\nq%1\nD%2\n").arg(dots, Density);
}

void TZUZuzov::AddText(int x, int y, const QString& text)
{
    // Text before a "|" selects EPL2 font 1 to 5, as in "3|Name". ZPL ignores this prefix but
    // still drops it.
    const qsizetype bar = text.indexOf(u'|');
    const QString body = bar < 0 ? text : text.mid(bar + 1);
    if (isZpl()) {
        // A FontSize of 10 gives a height of 25 and a width of 12.
        const int height = int(FontSize * 2.5);
        m_commands +=
            QStringLiteral("^FO%1,%2^ADN,%3,%4").arg(x).arg(y).arg(height).arg(height / 2) + zplField(body);
        return;
    }
    int font = eplFontFor(FontSize);
    if (bar >= 0) {
        bool isNumber = false;
        const int chosen = text.left(bar).trimmed().toInt(&isNumber);
        if (isNumber && chosen >= 1 && chosen <= 5)
            font = chosen;
    }
    // Only EPL2 text is cut to 35 characters, and the cut happens before escaping.
    m_commands += QStringLiteral("A%1,%2,0,%3,1,1,N,").arg(x).arg(y).arg(font) +
                  eplField(body.left(kEplMaxTextLength)) + u'\n';
}

void TZUZuzov::AddBarcode(int x, int y, const QString& data)
{
    if (isZpl()) {
        m_commands +=
            QStringLiteral("^FO%1,%2^B3N,N,%3,N,N").arg(x).arg(y).arg(BarCodeHeight) + zplField(data);
        return;
    }
    m_commands += QStringLiteral("B%1,%2,0,").arg(x).arg(y) + BarCodeType +
                  QStringLiteral(",2,4,%1,N,").arg(BarCodeHeight) + eplField(data) + u'\n';
}

QString TZUZuzov::LabelStream() const
{
    return m_commands + (isZpl() ? QStringLiteral("^XZ") : QStringLiteral("P1\n"));
}

void TZUZuzov::PrintLabel()
{
    // LastLabel.txt is rewritten only after PrintRaw returns. A failed print throws first and
    // leaves the previous copy in place.
    const QString stream = LabelStream();
    PrintRaw(PrinterName, kDocumentName, AnsiText::encode(stream));
    writeLastLabel(stream);
}

void TZUZuzov::writeLastLabel(const QString& stream) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // An EPL2 stream starts with a line break, so its file begins with "PRINTER MODE=E|" alone on
    // a line and then has one command per line. A ZPL stream has no line breaks and stays a single
    // line.
    QStringList lines = (QStringLiteral("PRINTER MODE=") + PrinterType + u'|' + stream).split(lineBreak);
    // A final line break ends the last line; it does not begin another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();

    TextFile::write(m_folder.filePath(kLastLabelFile),
                    lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

/*
 * Replays composed pages onto a QPainter and writes them out as PDF. paintPage scales the painter
 * so that layout in inches, multiplied into units of 720 to the inch, lands on the device's dots,
 * then draws each item of one page according to its kind. toPdf runs paintPage page by page into
 * an in-memory PDF writer on US Letter without margins, and savePdf stores that result through
 * QSaveFile.
 */
#include "print/PageDocument.h"

#include "base/Errors.h"
#include "print/TextWidths.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <optional>

namespace {

QRectF inUnits(const QRectF& r)
{
    // Example: a 1 × 0.25 inch box becomes 720 × 180 units.
    return QRectF(r.x() * PageDocument::kUnitsPerInch, r.y() * PageDocument::kUnitsPerInch,
                  r.width() * PageDocument::kUnitsPerInch, r.height() * PageDocument::kUnitsPerInch);
}

// Where the baseline of a one-line text starts so that it sits in its box as its alignment says.
// Drawing at a point spares the painter a text layout for every cell of a long list.
QPointF baselineOrigin(const PageDocument::Item& item, const QRectF& box, TextWidths& widths)
{
    const QFontMetricsF& metrics = widths.metrics();
    double x = box.left();
    if (item.alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
        // room is what the box leaves beside the text; right alignment shifts by all of it and
        // centring by half. Example: a 720 unit box and a 500 unit text centre at 110.
        const double room = box.width() - widths.advance(item.text);
        x += item.alignment & Qt::AlignRight ? room : room / 2;
    }
    // The text's ascent plus descent is placed in the box, and the baseline lies one ascent below
    // its top.
    const double height = metrics.ascent() + metrics.descent();
    double y = box.top();
    if (item.alignment & Qt::AlignVCenter)
        y += (box.height() - height) / 2;
    else if (item.alignment & Qt::AlignBottom)
        y += box.height() - height;
    return QPointF(x, y + metrics.ascent());
}

} // namespace

void PageDocument::paintPage(QPainter& painter, int index, double dotsPerInch) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // layout is in inches and font units; the device sees its own dots
    painter.scale(dotsPerInch / kUnitsPerInch, dotsPerInch / kUnitsPerInch);
    // Example: at 1200 dots per inch the scale is 1200 / 720 ≈ 1.67, so 360 units (half an inch)
    // land 600 dots in.
    const auto units = inUnits;
    std::optional<QFont> font;
    std::optional<TextWidths> widths;
    for (const Item& item : m_pages.at(index)) {
        switch (item.kind) {
        case Item::Kind::Text:
            // The font and its measurements are rebuilt only when the font differs from the
            // previous text item, so a long run in one font uses one TextWidths.
            if (!font || *font != item.font) {
                font = item.font;
                widths.emplace(item.font);
                painter.setFont(item.font);
            }
            painter.setPen(Qt::black);
            // Multi-line text goes through the painter's own layout in its box, and TextDontClip
            // lets it run past the box.
            if (item.text.contains(u'\n'))
                painter.drawText(units(item.rect), item.alignment | Qt::TextDontClip, item.text);
            else
                painter.drawText(baselineOrigin(item, units(item.rect), *widths), item.text);
            break;
        case Item::Kind::Line:
            // A pen 0.01 inch wide, which is 7.2 units.
            painter.setPen(QPen(Qt::black, 0.01 * kUnitsPerInch));
            painter.drawLine(QLineF(item.line.p1() * kUnitsPerInch, item.line.p2() * kUnitsPerInch));
            break;
        case Item::Kind::Fill:
            painter.fillRect(units(item.rect), Qt::black);
            break;
        case Item::Kind::Frame:
            painter.setPen(QPen(Qt::black, 0.01 * kUnitsPerInch));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(units(item.rect));
            break;
        case Item::Kind::Image:
            painter.drawImage(units(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

QByteArray PageDocument::toPdf(const QString& title) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Fieldpost"));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // The painter is declared after the writer, so it is destroyed first and ends painting;
        // the enclosing block closes both before bytes is returned.
        QPainter painter(&writer);
        for (int i = 0; i < pageCount(); ++i) {
            // The writer already holds the first page, so a new page is opened only before each
            // later one.
            if (i > 0)
                writer.newPage();
            paintPage(painter, i, writer.resolution());
        }
    }
    return bytes;
}

void PageDocument::savePdf(const QString& path, const QString& title) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write or commit leaves any earlier
    // file in place; the message carries the file's errorString.
    if (!file.open(QIODevice::WriteOnly) || file.write(toPdf(title)) < 0 || !file.commit())
        throw FieldpostError(
            QStringLiteral("The PDF file \"%1\" could not be written: %2").arg(path, file.errorString()));
}

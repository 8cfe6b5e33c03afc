/*
 * Draws a label layout into an image at one pixel per printer dot. The stream overload parses the
 * stream with LabelStreamReader first. The layout overload makes a white image as wide as the
 * label's print width and kLabelLengthDots tall. It paints each text as stretched monospace
 * characters and each barcode as Code 39 bars from zint, and anything beyond the image is clipped.
 */
#include "print/LabelPreview.h"

#include "base/Errors.h"
#include "print/LabelStreamReader.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <memory>
#include <zint.h>

namespace {

// Used to store the resolution in the image: 200 / 0.0254 rounds to 7874 dots per meter.
constexpr double kMetersPerInch = 0.0254;

// Printer fonts are fixed-pitch: each character fills one cell of the font's width and height.
void drawText(QPainter& painter, const LabelLayout::Text& text)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(text.cellHeight);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.translate(text.x, text.y);
    // The scale stretches the font so that one 'M' fills cellWidth and one line fills cellHeight.
    // A 10-dot cell where 'M' advances 6 gives an x scale of about 1.67.
    painter.scale(text.cellWidth / metrics.horizontalAdvance(u'M'), text.cellHeight / metrics.height());
    // The baseline is placed at the ascent, so the top of the character cell sits at text.y.
    painter.drawText(QPointF(0, metrics.ascent()), text.text);
    painter.restore();
}

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

void drawCode39(QPainter& painter, const LabelLayout::Barcode& barcode)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw FieldpostError(QStringLiteral("The barcode library could not start."));
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    const QByteArray data = barcode.data.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        throw FieldpostError(QStringLiteral("The barcode \"%1\" cannot be drawn as Code 39: %2")
                                 .arg(barcode.data, QString::fromLatin1(symbol->errtxt)));
    // zint's Code 39 has wide bars twice the narrow one; one module is a narrow bar's width
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    // Each zint module becomes narrow dots wide. With narrow 2 and 2 units per module, one unit is
    // one dot. Bar x positions are used as zint gives them, offsets included.
    const double dotsPerUnit = barcode.narrow / unitsPerModule;
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next)
        painter.fillRect(
            QRectF(barcode.x + bar->x * dotsPerUnit, barcode.y, bar->width * dotsPerUnit, barcode.height),
            Qt::black);
}

} // namespace

QImage LabelPreview::render(const QString& labelStream)
{
    return render(LabelStreamReader::read(labelStream));
}

QImage LabelPreview::render(const LabelLayout& layout)
{
    // A width of zero or less throws before any image is made.
    if (layout.widthDots <= 0)
        throw FieldpostError(QStringLiteral("The label sets no print width; it cannot be shown."));
    QImage image(layout.widthDots, kLabelLengthDots, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kDotsPerInch / kMetersPerInch);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const LabelLayout::Text& text : layout.texts)
        drawText(painter, text);
    for (const LabelLayout::Barcode& barcode : layout.barcodes)
        drawCode39(painter, barcode);
    return image;
}

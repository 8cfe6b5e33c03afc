/*
 * Wraps the zint library to turn data into Code 39 or PDF417 symbols, kept as rectangles measured
 * in modules. newSymbol creates a zint symbol that takes raw data and draws no human-readable
 * text. A unique_ptr calls ZBarcode_Delete on it on every exit, throws included. Each builder
 * encodes, asks zint for the vector form, and rescales the rectangles so the leftmost bar (and for
 * PDF417 the topmost) sits at zero.
 */
#include "print/BarcodeSymbol.h"

#include "base/Errors.h"

#include <memory>
#include <zint.h>

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol newSymbol(int symbology)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw FieldpostError(QStringLiteral("The barcode library could not start."));
    symbol->symbology = symbology;
    // DATA_MODE passes the bytes through as they are, rather than having zint read them as UTF-8.
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    return symbol;
}

} // namespace

BarcodeSymbol BarcodeSymbol::code39(const QString& data)
{
    Symbol symbol = newSymbol(BARCODE_CODE39);
    // 1: add the modulo 43 check character
    symbol->option_2 = 1;
    const QByteArray bytes = data.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        int(bytes.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        throw FieldpostError(QStringLiteral("The barcode \"%1\" cannot be drawn as Code 39: %2")
                                 .arg(data, QString::fromLatin1(symbol->errtxt)));
    BarcodeSymbol result;
    // The vector width divided by the width in modules gives zint units per module. A vector 200
    // units wide for a 100-module symbol gives 2.
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    // 1e9 starts above any bar position, so the first bar sets left.
    double left = 1e9;
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next)
        left = std::min(left, double(bar->x));
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next)
        result.m_bars.append(QRectF((bar->x - left) / unitsPerModule, 0, bar->width / unitsPerModule, 1));
    result.m_width = symbol->width;
    result.m_height = 1;
    return result;
}

BarcodeSymbol BarcodeSymbol::pdf417(const QByteArray& data)
{
    Symbol symbol = newSymbol(BARCODE_PDF417);
    const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                       int(data.size()));
    // Too-long input gets its own exception type, so BarcodeSheet can mark that one cell and carry
    // on with the rest.
    if (status == ZINT_ERROR_TOO_LONG)
        throw BarcodeTooLong(symbol->errtxt);
    if (status >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        throw FieldpostError(
            QStringLiteral("The PDF417 symbol cannot be drawn: %1").arg(QString::fromLatin1(symbol->errtxt)));
    BarcodeSymbol result;
    // zint draws in units of one module, offset by its quiet zone; rows are several modules high
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    double left = 1e9;
    double top = 1e9;
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next) {
        left = std::min(left, double(bar->x));
        top = std::min(top, double(bar->y));
    }
    double bottom = 0;
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next) {
        result.m_bars.append(QRectF((bar->x - left) / unitsPerModule, (bar->y - top) / unitsPerModule,
                                    bar->width / unitsPerModule, bar->height / unitsPerModule));
        // bottom follows the lowest bar edge, so the height covers the rows from top to bottom.
        bottom = std::max(bottom, double(bar->y + bar->height));
    }
    result.m_width = symbol->width;
    // With top 2, bottom 62 and 2 units per module, the height is 30 modules.
    result.m_height = (bottom - top) / unitsPerModule;
    return result;
}

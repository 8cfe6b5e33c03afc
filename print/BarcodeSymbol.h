#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// A barcode encoded by zint, kept as its dark rectangles in module units so it can be drawn at
// any size as vectors.
class BarcodeSymbol
{
public:
    // Code 39 of data with its modulo 43 check character. Throws a FieldpostError naming the data
    // when it has characters Code 39 cannot carry.
    static BarcodeSymbol code39(const QString& data);
    // PDF417 of the bytes, error correction and columns as zint chooses. Throws a
    // BarcodeTooLong when the bytes do not fit one symbol, a FieldpostError for other failures.
    static BarcodeSymbol pdf417(const QByteArray& data);

    const QList<QRectF>& bars() const { return m_bars; }
    // Size of the symbol in modules (bars only, no quiet zone or text).
    double width() const { return m_width; }
    double height() const { return m_height; }

private:
    QList<QRectF> m_bars;
    double m_width = 0;
    double m_height = 0;
};

class BarcodeTooLong : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

#pragma once

#include <QList>
#include <QPointF>
#include <QString>

// Reads composed PDFs with independent tools: poppler's pdfinfo / pdftotext / pdftoppm for pages
// and words, and ZXing for the barcodes on a page rendered at 300 dots per inch.
namespace PdfCheck {

int pageCount(const QString& pdf);
// The page's text in its physical layout (pdftotext -layout); page is 1-based.
QString pageText(const QString& pdf, int page);

struct Decoded
{
    QString format; // "PDF417", "Code39"
    // The decoded bytes as Latin-1 (Code 39 without its check character, which was validated)
    QString text;
    // Top-left corner of the symbol in inches
    QPointF at;
};
QList<Decoded> barcodes(const QString& pdf, int page);

} // namespace PdfCheck

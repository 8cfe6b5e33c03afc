#pragma once

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Composed pages as a list of drawing steps in inches, laid out once and then replayed on the
// preview, into a PDF and to the printer, so every output shows the same layout.
class PageDocument
{
public:
    static constexpr double kPageWidth = 8.5;
    static constexpr double kPageHeight = 11.0;
    // Fonts are sized in these units, so text measures the same on every device.
    static constexpr double kUnitsPerInch = 720.0;

    struct Item
    {
        enum class Kind { Text, Line, Fill, Frame, Image };
        Kind kind = Kind::Text;
        QRectF rect;
        QLineF line;
        QString text;
        QFont font;
        int alignment = 0;
        QImage image;

        static Item textIn(const QRectF& rect, const QString& text, const QFont& font, int alignment)
        {
            Item item;
            item.rect = rect;
            item.text = text;
            item.font = font;
            item.alignment = alignment;
            return item;
        }
        static Item lineFrom(const QLineF& line)
        {
            Item item;
            item.kind = Kind::Line;
            item.line = line;
            return item;
        }
        static Item area(Kind kind, const QRectF& rect, const QImage& image = QImage())
        {
            Item item;
            item.kind = kind;
            item.rect = rect;
            item.image = image;
            return item;
        }
    };
    using Page = QList<Item>;

    void addPage() { m_pages.append(Page()); }
    // Items go to the last page; there must be one.
    void add(Item item) { m_pages.last().append(std::move(item)); }
    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int index) const { return m_pages.at(index); }

    // Draws page index (0-based) with the painter's origin at the page's top-left corner and
    // dotsPerInch device units to the inch.
    void paintPage(QPainter& painter, int index, double dotsPerInch) const;
    // The whole document as PDF (US Letter, vectors and embedded fonts).
    QByteArray toPdf(const QString& title) const;
    // Writes the PDF to a file; throws a FieldpostError naming the file when it cannot.
    void savePdf(const QString& path, const QString& title) const;

private:
    QList<Page> m_pages;
};

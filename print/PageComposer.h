#pragma once

#include "print/PageDocument.h"
#include "print/TableFormat.h"
#include "print/TextWidths.h"

#include <QFont>
#include <functional>
#include <list>

class BarcodeSymbol;

// Lays out a document page by page on US Letter: full-width lines and table lines in the current
// font and table format, a new page whenever a line no longer fits above the bottom margin, and
// a page-start handler that runs before anything else is put on each page. Positions and sizes
// are in inches from the page's top-left corner.
class PageComposer
{
public:
    static constexpr double kTopMargin = 0.7;
    static constexpr double kBottomMargin = 0.9;
    static constexpr double kLeftMargin = 0.35;
    static constexpr double kRightMargin = 0.35;
    static constexpr double kLineSpacing = 1.5;
    static constexpr const char* kBaseFont = "Courier New";

    // A font of that family and size, measured the same on every device.
    static QFont font(const QString& family, double points, bool bold = false);

    // The handler may set the font, the table format and the grids; what it leaves in force
    // stays in force for the lines that follow on that page.
    void setPageStart(std::function<void(PageComposer&)> handler) { m_pageStart = std::move(handler); }

    void beginDocument();
    void newPage();
    // The composed pages; the composer starts empty again.
    PageDocument endDocument();
    int pageNumber() const { return m_document.pageCount(); }

    void setFont(const QFont& font) { m_font = font; }
    const QFont& currentFont() const { return m_font; }
    void setTableFormat(const QString& format) { m_format = TableFormat::parse(format); }
    void setTableGrid(bool on) { m_tableGrid = on; }
    void setGrids(bool horizontal, bool vertical);

    // One full-width line; an empty text is a blank line.
    void writeLine(const QString& text);
    // Cells split at "|" into the columns of the table format; a cell wraps within its column and
    // a line break in it continues the cell on the next line of the same row.
    void writeTableLine(const QString& text);
    // Height the table line would take in the current font and format.
    double tableLineHeight(const QString& text) const;
    // Room left on the page above the bottom margin.
    double remainingHeight() const;

    // Direct drawing on the current page.
    void drawText(QPointF topLeft, const QString& text, const QFont& font);
    void drawPicture(const QRectF& rect, const QImage& picture);
    void drawLine(QPointF from, QPointF to);
    // The symbol stretched into the rectangle.
    void drawBarcode(const BarcodeSymbol& symbol, const QRectF& rect);
    void drawFrame(const QRectF& rect);

private:
    struct WrappedCell
    {
        QFont font;
        QStringList lines;
    };

    double lineHeight() const;
    TextWidths& widthsOf(const QFont& font) const;
    QStringList wrapCell(const QString& text, const QFont& font, double width) const;
    // The cells of a table line wrapped in the columns of the current format.
    QList<WrappedCell> wrapCells(const QString& text) const;
    double heightOf(const QList<WrappedCell>& cells) const;
    // Starts a new page first when height does not fit, unless the page is still empty; true
    // when it did.
    bool makeRoom(double height);

    std::function<void(PageComposer&)> m_pageStart;
    PageDocument m_document;
    QFont m_font = font(QLatin1String(kBaseFont), 10);
    TableFormat m_format;
    bool m_tableGrid = false;
    bool m_horizontalGrid = false;
    bool m_verticalGrid = false;
    double m_y = kTopMargin;
    // measuring is most of the composing
    mutable std::list<std::pair<QFont, TextWidths>> m_widths;
};

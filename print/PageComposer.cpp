/*
 * Turns lines of text and pipe-separated table rows into positioned PageDocument items, tracking a
 * cursor m_y in inches down the current page. Each write first measures its height through
 * makeRoom, starts a new page when the height does not fit, then adds text items and optional
 * frames and moves the cursor down. newPage resets the cursor and runs the page-start handler,
 * which may change the font and table format, so a table row is wrapped again after a page break.
 * Widths are measured in font units of 720 to the inch through one cached TextWidths per font.
 */
#include "print/PageComposer.h"

#include "print/BarcodeSymbol.h"

#include <QFontMetricsF>

namespace {
using Item = PageDocument::Item;
// Room between a cell's border and its text.
constexpr double kCellPadding = 0.04;
// Example: 8.5 - 0.35 - 0.35 = 7.8 inches for a full-width line.
constexpr double kContentWidth =
    PageDocument::kPageWidth - PageComposer::kLeftMargin - PageComposer::kRightMargin;
} // namespace

QFont PageComposer::font(const QString& family, double points, bool bold)
{
    QFont result(family);
    // Points become font units at 720 to the inch, so 10 points gives a pixel size of 100.
    result.setPixelSize(qRound(points * PageDocument::kUnitsPerInch / 72.0));
    result.setBold(bold);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

void PageComposer::beginDocument()
{
    // Discards any earlier pages, then opens the first page so that add always has a last page.
    m_document = PageDocument();
    newPage();
}

void PageComposer::newPage()
{
    m_document.addPage();
    m_y = kTopMargin;
    // The handler runs after m_y is reset, so what it writes lands at the top of the new page and
    // moves the cursor below it.
    if (m_pageStart)
        m_pageStart(*this);
}

PageDocument PageComposer::endDocument()
{
    // Hands the pages out and leaves an empty document; font, format and cursor are kept as they
    // were.
    return std::exchange(m_document, PageDocument());
}

void PageComposer::setGrids(bool horizontal, bool vertical)
{
    m_horizontalGrid = horizontal;
    m_verticalGrid = vertical;
}

// Example: the 10 point default font (100 units) gives 100 × 1.5 / 720 ≈ 0.208 inches per line, so
// the 9.4 inches between the margins hold 45 full lines.
double PageComposer::lineHeight() const
{
    // one and a half times the font's size, so a page holds as many lines whatever the family
    return m_font.pixelSize() * kLineSpacing / PageDocument::kUnitsPerInch;
}

// Measured from the cursor down to the bottom margin: 11 - 0.9 - 0.7 = 9.4 inches on a fresh page.
double PageComposer::remainingHeight() const
{
    return PageDocument::kPageHeight - kBottomMargin - m_y;
}

bool PageComposer::makeRoom(double height)
{
    // On a page still at its top margin nothing moves, so a row taller than a whole page is
    // written there instead of starting new pages without end.
    if (height <= remainingHeight() || m_y <= kTopMargin)
        return false;
    newPage();
    return true;
}

void PageComposer::writeLine(const QString& text)
{
    makeRoom(lineHeight());
    // Read again after makeRoom, since a new page's handler may have changed the font.
    const double height = lineHeight();
    if (!text.isEmpty())
        m_document.add(Item::textIn(QRectF(kLeftMargin, m_y, kContentWidth, height), text, m_font,
                                    int(Qt::AlignLeft | Qt::AlignVCenter)));
    m_y += height;
}

TextWidths& PageComposer::widthsOf(const QFont& font) const
{
    // a document uses a handful of fonts
    for (auto& [known, widths] : m_widths) {
        // A linear search by QFont equality; std::list keeps the returned reference valid when
        // later fonts are appended.
        if (known == font)
            return widths;
    }
    m_widths.emplace_back(font, TextWidths(font));
    return m_widths.back().second;
}

QStringList PageComposer::wrapCell(const QString& text, const QFont& font, double width) const
{
    TextWidths& widths = widthsOf(font);
    const QFontMetricsF& metrics = widths.metrics();
    // Both limits are in font units. Example: a 1 inch column gives limit (1 - 0.08) × 720 = 662.4
    // and wordLimit 720. The 0.05 inch floor can lift limit above wordLimit in very narrow
    // columns, so the fast path takes the smaller of the two.
    const double limit = std::max(width - 2 * kCellPadding, 0.05) * PageDocument::kUnitsPerInch;
    // a word alone on its line may use the padding too before it is cut
    const double wordLimit = width * PageDocument::kUnitsPerInch;
    QStringList lines;
    // Each line break in the cell starts a new output line; an empty paragraph adds an empty line,
    // which takes a row but draws nothing.
    for (const QString& paragraph : text.split(u'\n')) {
        // most cells fit whole: one measurement instead of one for each word (leading blanks are
        // dropped below, so such a paragraph takes the long way)
        if (!paragraph.startsWith(u' ') && widths.advance(paragraph) <= std::min(limit, wordLimit)) {
            lines.append(paragraph);
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // A word always goes onto an empty line even when it alone exceeds limit, and the cut
            // below deals with it. This is also why leading blanks vanish: an empty word becomes
            // the whole line.
            if (metrics.horizontalAdvance(candidate) <= limit || line.isEmpty()) {
                line = candidate;
            } else {
                lines.append(line);
                line = word;
            }
            // a word wider than the column is cut where it reaches the edge
            while (metrics.horizontalAdvance(line) > wordLimit && line.size() > 1) {
                // Looks for the longest prefix within wordLimit but keeps at least one character,
                // so each pass shortens the line and the loop ends.
                qsizetype fit = line.size() - 1;
                while (fit > 1 && metrics.horizontalAdvance(line.left(fit)) > wordLimit)
                    --fit;
                lines.append(line.left(fit));
                line = line.mid(fit);
            }
        }
        lines.append(line);
    }
    return lines;
}

QList<PageComposer::WrappedCell> PageComposer::wrapCells(const QString& text) const
{
    QList<WrappedCell> wrapped;
    const QList<TableCell> cells = TableCell::split(text);
    // Cells beyond the format's columns are dropped, and columns beyond the cells stay empty.
    for (qsizetype i = 0; i < cells.size() && i < m_format.columns().size(); ++i) {
        QFont cellFont = m_font;
        // Current keeps the boldness of m_font, while any other weight switches bold on only for
        // Bold.
        if (cells[i].weight != TableCell::Weight::Current)
            cellFont.setBold(cells[i].weight == TableCell::Weight::Bold);
        const QStringList lines = wrapCell(cells[i].text, cellFont, m_format.columns()[i].width);
        wrapped.append({cellFont, lines});
    }
    return wrapped;
}

double PageComposer::heightOf(const QList<WrappedCell>& cells) const
{
    // Starts at one, so a row with no cells still takes a line.
    qsizetype rows = 1;
    for (const WrappedCell& cell : cells)
        rows = std::max(rows, cell.lines.size());
    return double(rows) * lineHeight();
}

double PageComposer::tableLineHeight(const QString& text) const
{
    return heightOf(wrapCells(text));
}

void PageComposer::writeTableLine(const QString& text)
{
    QList<WrappedCell> cells = wrapCells(text);
    // a new page's start may have changed the font and the columns
    if (makeRoom(heightOf(cells)))
        cells = wrapCells(text);
    // The height after any rewrap, which is also how far the cursor advances.
    const double rowHeight = heightOf(cells);
    const double line = lineHeight();
    double x = kLeftMargin;
    // Iterates the format's columns, not the cells, so with the grid on every column gets its
    // frame even where the row has no cell. Line n of a cell sits n line heights below the row's
    // top, inset by the padding.
    for (qsizetype i = 0; i < m_format.columns().size(); ++i) {
        const TableFormat::Column& column = m_format.columns()[i];
        if (i < cells.size()) {
            const QStringList& lines = cells[i].lines;
            for (qsizetype n = 0; n < lines.size(); ++n) {
                if (lines[n].isEmpty())
                    continue;
                const QRectF box(x + kCellPadding, m_y + double(n) * line, column.width - 2 * kCellPadding,
                                 line);
                m_document.add(
                    Item::textIn(box, lines[n], cells[i].font, column.alignment | int(Qt::AlignVCenter)));
            }
        }
        // A frame needs the table grid and at least one of the two grid flags; either flag draws
        // the whole cell frame.
        if (m_tableGrid && (m_horizontalGrid || m_verticalGrid))
            drawFrame(QRectF(x, m_y, column.width, rowHeight));
        x += column.width;
    }
    m_y += rowHeight;
}

void PageComposer::drawText(QPointF topLeft, const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The advance in font units is turned into inches, plus 0.01 inch of slack so the box is not
    // narrower than the text.
    const double width = metrics.horizontalAdvance(text) / PageDocument::kUnitsPerInch + 0.01;
    const double height = metrics.height() / PageDocument::kUnitsPerInch;
    m_document.add(
        Item::textIn(QRectF(topLeft, QSizeF(width, height)), text, font, int(Qt::AlignLeft | Qt::AlignTop)));
}

void PageComposer::drawPicture(const QRectF& rect, const QImage& picture)
{
    if (!picture.isNull())
        m_document.add(Item::area(Item::Kind::Image, rect, picture));
}

void PageComposer::drawLine(QPointF from, QPointF to)
{
    m_document.add(Item::lineFrom(QLineF(from, to)));
}

void PageComposer::drawFrame(const QRectF& rect)
{
    m_document.add(Item::area(Item::Kind::Frame, rect));
}

void PageComposer::drawBarcode(const BarcodeSymbol& symbol, const QRectF& rect)
{
    // Scales symbol coordinates into the rectangle: a symbol 100 wide drawn into a 2 inch box
    // gives sx = 0.02 inches per symbol unit.
    const double sx = rect.width() / symbol.width();
    const double sy = rect.height() / symbol.height();
    for (const QRectF& bar : symbol.bars())
        m_document.add(Item::area(Item::Kind::Fill, QRectF(rect.x() + bar.x() * sx, rect.y() + bar.y() * sy,
                                                           bar.width() * sx, bar.height() * sy)));
}

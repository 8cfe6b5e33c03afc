/*
 * Shows a PageDocument one page at a time inside a scroll area, with page buttons, a zoom slider
 * and a printer label. showDocument takes the pages and a print callback. showPage is the single
 * path that updates the page label and redraws PageView. The PageView holds a pointer to the
 * panel's own m_pages, so the document must stay a member for as long as the view draws it.
 * Printing is delegated entirely to the callback.
 */
#include "ui/ReportPreviewPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

// One page of the document, drawn at the zoom on a white sheet.
class PageView : public QWidget
{
public:
    // The scale is the screen DPI times the zoom percent; at 96 DPI and zoom 90 it is 86.4 dots
    // per inch. The widget is sized to the page dimensions times that scale, which gives the
    // scroll area its extent.
    void show(const PageDocument* pages, int index, int zoom)
    {
        m_pages = pages;
        m_index = index;
        m_dotsPerInch = logicalDpiX() * zoom / 100.0;
        setFixedSize(qRound(PageDocument::kPageWidth * m_dotsPerInch),
                     qRound(PageDocument::kPageHeight * m_dotsPerInch));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The sheet is painted white even when no document is set or the index is out of range.
        if (m_pages && m_index < m_pages->pageCount())
            m_pages->paintPage(painter, m_index, m_dotsPerInch);
    }

private:
    const PageDocument* m_pages = nullptr;
    int m_index = 0;
    // 96 is used only until the first show call sets a real scale.
    double m_dotsPerInch = 96;
};

namespace {
QPushButton* button(const QString& caption, const char* name)
{
    auto* result = new QPushButton(caption);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}
} // namespace

ReportPreviewPanel::ReportPreviewPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("oPanel"));
    setAccessibleName(QStringLiteral("Patient's Order List"));
    // This attribute is needed for the #oPanel background and border rules to paint on a plain
    // QFrame subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#oPanel { background: #f8fbff; border: 2px solid #1f4e8c; border-radius: 6px; }"
                       "#oPanel #caption { background: #1f4e8c; color: white; font-weight: bold; "
                       "padding: 4px; }"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Patient's Order List"));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);

    auto* bar = new QHBoxLayout;
    auto* prev = button(QStringLiteral("Prev"), "btPrev");
    auto* next = button(QStringLiteral("Next"), "btNext");
    auto* print = button(QStringLiteral("Print"), "btPrint");
    auto* close = button(QStringLiteral("Close"), "btClosePrn");
    m_zoom = new QSlider(Qt::Horizontal);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setRange(kMinZoom, kMaxZoom);
    m_zoom->setValue(kStartZoom);
    m_zoom->setToolTip(QStringLiteral("Preview Zoom Level"));
    m_zoom->setAccessibleName(QStringLiteral("Preview Zoom Level"));
    m_zoom->setFixedWidth(160);
    m_pageLabel = new QLabel;
    m_pageLabel->setObjectName(QStringLiteral("lbPage"));
    m_printer = new QLabel;
    m_printer->setObjectName(QStringLiteral("lbPrinter"));
    m_printer->setAccessibleName(QStringLiteral("Printer"));
    for (QWidget* w : std::initializer_list<QWidget*>{prev, next, m_pageLabel, m_zoom, print, m_printer})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);

    m_view = new PageView;
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll, 1);

    connect(prev, &QPushButton::clicked, this, &ReportPreviewPanel::btPrevClick);
    connect(next, &QPushButton::clicked, this, &ReportPreviewPanel::btNextClick);
    connect(print, &QPushButton::clicked, this, &ReportPreviewPanel::btPrintClick);
    connect(close, &QPushButton::clicked, this, &ReportPreviewPanel::btClosePrnClick);
    connect(m_zoom, &QSlider::valueChanged, this, &ReportPreviewPanel::zoomChange);
    resize(kWidth, kHeight);
    hide();
}

void ReportPreviewPanel::placeWithin(const QRect& area)
{
    // For example, for area (10, 40) 900×600: top is 150, width is min(820, 900)=820, and height
    // is min(500, 639+1−150)=490.
    const int top = std::max(area.top(), kTop);
    setGeometry(area.left(), top, std::min(kWidth, area.width()), std::min(kHeight, area.bottom() + 1 - top));
}

void ReportPreviewPanel::showDocument(PageDocument pages, const QString& printerName,
                                      std::function<void()> print)
{
    // Move assignment keeps the address of m_pages stable, so the pointer held by PageView stays
    // valid.
    m_pages = std::move(pages);
    m_print = std::move(print);
    m_printer->setText(printerName);
    showPage(0);
    show();
    raise();
}

void ReportPreviewPanel::showPage(int index)
{
    m_page = index;
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(index + 1).arg(m_pages.pageCount()));
    // Redrawing through the view also applies the current zoom, which is why zoomChange simply
    // re-shows the same page.
    m_view->show(&m_pages, index, m_zoom->value());
}

void ReportPreviewPanel::btPrevClick()
{
    // Both page buttons do nothing at the ends, rather than wrapping around.
    if (m_page > 0)
        showPage(m_page - 1);
}

void ReportPreviewPanel::btNextClick()
{
    if (m_page + 1 < m_pages.pageCount())
        showPage(m_page + 1);
}

void ReportPreviewPanel::btPrintClick()
{
    if (m_print)
        m_print();
}

int ReportPreviewPanel::zoomPercent() const
{
    return m_zoom->value();
}

void ReportPreviewPanel::zoomChange(int)
{
    showPage(m_page);
}

void ReportPreviewPanel::btClosePrnClick()
{
    hide();
    // Listeners learn of the close only through this signal; the document stays loaded until the
    // next showDocument.
    emit closed();
}

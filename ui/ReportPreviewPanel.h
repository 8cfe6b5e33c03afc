#pragma once

#include "print/PageDocument.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class PageView;

// The preview of a composed report over the pages of the main window: page buttons, zoom,
// Print and Close. It shows pages; printing is done by whoever handed them over.
class ReportPreviewPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMinZoom = 70;
    static constexpr int kMaxZoom = 250;
    static constexpr int kStartZoom = 90;
    static constexpr int kTop = 150;
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 500;

    explicit ReportPreviewPanel(QWidget* parent = nullptr);

    // Lies over area (in the parent's coordinates) from its left edge, at most its own size.
    void placeWithin(const QRect& area);

    // Shows page 1 of the pages; print runs when "Print" is pressed, as often as it is pressed.
    void showDocument(PageDocument pages, const QString& printerName, std::function<void()> print);
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pages.pageCount(); }
    const PageDocument& document() const { return m_pages; }
    int zoomPercent() const;

    void btPrevClick();
    void btNextClick();
    void btPrintClick();
    void zoomChange(int percent);
    void btClosePrnClick();

signals:
    void closed();

private:
    void showPage(int index);

    PageDocument m_pages;
    std::function<void()> m_print;
    int m_page = 0;
    QLabel* m_printer = nullptr;
    QLabel* m_pageLabel = nullptr;
    QSlider* m_zoom = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
};

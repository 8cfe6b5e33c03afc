/*
 * Creates a top-level window that holds only a web view, placed at kPlacement, and loads a notice
 * page into it on demand. The window title follows the page's title whenever the page supplies a
 * non-empty one.
 */
#include "ui/NoticePageWindow.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

// Qt::Window makes it a separate window even when a parent is given.
NoticePageWindow::NoticePageWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("NoticePageWindow"));
    setWindowTitle(QStringLiteral("Notice"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wb = new QWebEngineView;
    m_wb->setObjectName(QStringLiteral("wb"));
    m_wb->setAccessibleName(QStringLiteral("Notice page"));
    layout->addWidget(m_wb);
    connect(m_wb, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        // An empty title, as while a page loads, would otherwise blank the window caption.
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    move(kPlacement.topLeft());
    resize(kPlacement.size());
}

void NoticePageWindow::open(const QString& url)
{
    m_wb->setUrl(QUrl(url));
    show();
    raise();
    activateWindow();
    // The focus goes to the view itself rather than just the window.
    m_wb->setFocus();
}

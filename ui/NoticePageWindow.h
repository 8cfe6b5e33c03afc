#pragma once

#include <QWidget>

class QWebEngineView;

// The laboratory's notice page: a plain, resizable browser window near the top left corner,
// without menu, address, status or tool bar, so the notice is all the user sees.
class NoticePageWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRect kPlacement{10, 10, 800, 640};

    explicit NoticePageWindow(QWidget* parent = nullptr);

    QWebEngineView* wb() const { return m_wb; }
    // Shows url, brought to the front with the focus; a later notice reuses the window.
    void open(const QString& url);

private:
    QWebEngineView* m_wb;
};

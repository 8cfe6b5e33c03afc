#pragma once

#include <QApplication>
#include <QWidget>

// Shows an animated indicator while a blocking request runs, and hides it however the
// request ends.
class BusyIndicator
{
public:
    explicit BusyIndicator(QWidget* indicator) : m_indicator(indicator)
    {
        m_indicator->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyIndicator() { m_indicator->hide(); }
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

private:
    QWidget* m_indicator;
};

#pragma once

#include <QPointer>
#include <QWidget>

// Marks the entry field that has the keyboard focus inside one area of the window.
class FocusHighlighter
{
public:
    explicit FocusHighlighter(QWidget* area);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

private:
    QPointer<QWidget> m_area;
    bool m_enabled = false;
};

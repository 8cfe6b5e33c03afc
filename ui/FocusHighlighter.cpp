/*
 * Sets or clears a single style sheet on the area, which highlights focused entry fields and
 * grids.
 */
#include "ui/FocusHighlighter.h"

namespace {
const char* const kHighlight = "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QTableView:focus {"
                               " background: #fff6c8; border: 2px solid #e0a800; }";
}

FocusHighlighter::FocusHighlighter(QWidget* area) : m_area(area)
{
    setEnabled(true);
}

void FocusHighlighter::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Once the area is gone, only the flag changes.
    if (m_area)
        m_area->setStyleSheet(enabled ? QString::fromLatin1(kHighlight) : QString());
}

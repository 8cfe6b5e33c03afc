/*
 * Send start disables the button and shows the panel; exchangeEnded hides the panel, sendEnded
 * re-enables the button.
 */
#include "ui/SendButtonProgress.h"

#include "ui/StatusPanel.h"

#include <QPushButton>

void SendButtonProgress::sendStarted(const QString& status)
{
    m_button.setEnabled(false);
    m_panel.ShowStatus(status);
}

void SendButtonProgress::exchangeEnded()
{
    m_panel.HideStatus();
}

void SendButtonProgress::sendEnded()
{
    m_button.setEnabled(true);
}

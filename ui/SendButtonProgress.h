#pragma once

#include "orders/SendProgress.h"

class QPushButton;
class StatusPanel;

// A send as the main window shows it: its button stays disabled until the end, so it cannot be
// pressed twice, and the status panel shows while the laboratory is being reached.
class SendButtonProgress : public SendProgress
{
public:
    SendButtonProgress(QPushButton& button, StatusPanel& panel) : m_button(button), m_panel(panel) {}

    void sendStarted(const QString& status) override;
    void exchangeEnded() override;
    void sendEnded() override;

private:
    QPushButton& m_button;
    StatusPanel& m_panel;
};

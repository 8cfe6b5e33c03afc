#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class Clock;
class QLabel;

// The " Connecting..." panel that long operations show over the main window: a turning sign,
// a live clock, the caller's status line (ComStatus) and a request to wait.
class StatusPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kClockIntervalMs = 500;

    explicit StatusPanel(const Clock& clock, QWidget* parent = nullptr);

    // Shows the panel with a status line; it stays until HideStatus().
    void ShowStatus(const QString& status);
    void setComStatus(const QString& status);
    QString comStatus() const;
    QString clockText() const;
    void HideStatus();
    // For a caller that blocks the event loop: advances the clock and sign when due and paints
    // at once, without handling any input.
    void refreshWhileBlocked();

private:
    void tick();

    const Clock& m_clock;
    QLabel* m_clockLabel;
    QLabel* m_status;
    QWidget* m_sign;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
};

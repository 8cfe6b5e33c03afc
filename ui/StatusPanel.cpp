/*
 * Builds a fixed-size framed panel, hidden at first, with a turning ring of dots, a clock label
 * and a plain-text status line. ShowStatus sets the text, ticks once, shows and raises the panel
 * and starts the timer whose timeouts advance the clock and the ring; HideStatus stops the timer
 * and hides the panel. refreshWhileBlocked lets code that holds the event loop still animate:
 * using m_sinceTick, it ticks only when at least kClockIntervalMs has passed since the last tick,
 * then paints at once.
 */
#include "ui/StatusPanel.h"

#include "base/Clock.h"
#include "base/DateFormat.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A ring of dots, one of them bright, that moves a step at every clock tick.
class TurningSign : public QWidget
{
public:
    explicit TurningSign(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }
    void step()
    {
        m_step = (m_step + 1) % kDots;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < kDots; ++i) {
            // Age is how many steps this dot lags the bright one: with m_step 2 and i 0, age is
            // (2-0+8)%8 = 2 and alpha 1-2/8 = 0.75, while the dot with i equal to m_step gets age
            // 0 and full alpha.
            const int age = (m_step - i + kDots) % kDots;
            QColor colour(31, 78, 140);
            colour.setAlphaF(1.0 - age / double(kDots));
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(0, -14), 3.5, 3.5);
            painter.rotate(360.0 / kDots);
        }
    }

private:
    static constexpr int kDots = 8;
    int m_step = 0;
};
} // namespace

StatusPanel::StatusPanel(const Clock& clock, QWidget* parent) : QFrame(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("ComPanel"));
    setFrameShape(QFrame::Box);
    setFixedSize(420, 190);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral(" Connecting..."));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    m_sign = new TurningSign(this);
    row->addWidget(m_sign);
    auto* texts = new QVBoxLayout;
    m_clockLabel = new QLabel;
    m_clockLabel->setObjectName(QStringLiteral("clock"));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("ComStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    texts->addWidget(m_clockLabel);
    texts->addWidget(m_status);
    row->addLayout(texts, 1);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Please wait until this message is gone")));
    m_timer.setInterval(kClockIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StatusPanel::tick);
    hide();
}

void StatusPanel::ShowStatus(const QString& status)
{
    setComStatus(status);
    // Ticking here fills the clock and moves the ring at once, instead of leaving the clock empty
    // until the first timeout.
    tick();
    show();
    raise();
    m_timer.start();
    repaint();
}

void StatusPanel::setComStatus(const QString& status)
{
    m_status->setText(status);
    if (isVisible())
        repaint();
}

QString StatusPanel::comStatus() const
{
    return m_status->text();
}

QString StatusPanel::clockText() const
{
    return m_clockLabel->text();
}

void StatusPanel::HideStatus()
{
    m_timer.stop();
    hide();
}

void StatusPanel::refreshWhileBlocked()
{
    if (!isVisible())
        return;
    // An invalid timer means no tick has happened yet; otherwise calls closer together than 500 ms
    // paint nothing new.
    if (m_sinceTick.isValid() && m_sinceTick.elapsed() < kClockIntervalMs)
        return;
    tick();
    repaint();
}

void StatusPanel::tick()
{
    m_sinceTick.start();
    m_clockLabel->setText(
        DateFormat::format(m_clock.now(), QStringLiteral("dddd, mmmm/dd/yyyy hh:nn:ss am/pm")));
    static_cast<TurningSign*>(m_sign)->step();
}

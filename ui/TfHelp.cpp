/*
 * Builds a frameless dialog from the entries that HelpEntries::parse reads out of the given text.
 * A fixed-width scrolling column of icon and caption buttons sits on the left and a web view on
 * the right. Each entry's button and icon both call GoToHelpClick with the entry's number, which
 * loads that entry's address into the view. Close accepts the dialog.
 */
#include "ui/TfHelp.h"

#include "ui/ClickableLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
const char* const kTheme = R"(
#TfHelp, #entries { background: white; }
#header { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #163a6b, stop:1 #2d6cb5);
          color: white; font-size: 18pt; font-weight: bold; padding: 10px 16px; }
#entries QPushButton { font-family: "Times New Roman"; font-size: 10pt; color: grey; background: transparent;
                       border: none; text-align: left; padding: 0; }
#entries QPushButton:hover, #entries QPushButton:focus { color: red; }
)";
constexpr int kRowHeight = 40;
} // namespace

TfHelp::TfHelp(const QString& helpUrlText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_entries(HelpEntries::parse(helpUrlText))
{
    setObjectName(QStringLiteral("TfHelp"));
    setWindowTitle(QStringLiteral("Help Documents"));
    setStyleSheet(QString::fromLatin1(kTheme));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QLabel(QStringLiteral("Help Documents"));
    header->setObjectName(QStringLiteral("header"));
    layout->addWidget(header);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("entryList"));
    scroll->setAccessibleName(QStringLiteral("Help documents"));
    scroll->setFixedWidth(kPanelWidth);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildEntries());
    left->addWidget(scroll, 1);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    left->addWidget(close);
    body->addLayout(left);

    m_wb = new QWebEngineView;
    m_wb->setObjectName(QStringLiteral("wb"));
    m_wb->setAccessibleName(QStringLiteral("Help document"));
    body->addWidget(m_wb, 1);
    layout->addLayout(body, 1);
}

QWidget* TfHelp::buildEntries()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("entries"));
    const QPixmap icon = style()->standardIcon(QStyle::SP_FileIcon).pixmap(40, 40);
    // one column that scrolls, however many entries the laboratory lists
    for (const HelpEntry& entry : m_entries) {
        // Rows are placed by entry number, not by list position: entry 3 gets top 80, its icon at
        // y 90 and its caption at y 100.
        const int top = (entry.number - 1) * kRowHeight;
        // a flat button reads as a link and still takes the keyboard and a screen reader's press
        auto* label = new QPushButton(entry.caption, panel);
        label->setObjectName(QStringLiteral("lb%1").arg(entry.number));
        label->setFlat(true);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(entry.address);
        // No layout sizes these children, so the button is fitted to its caption here.
        label->adjustSize();
        label->move(50, top + 20);
        auto* image = new ClickableLabel(QString(), panel);
        image->setObjectName(QStringLiteral("i%1").arg(entry.number));
        image->setPixmap(icon);
        image->setGeometry(10, top + 10, 40, 40);
        // The number is captured by value, so each entry opens its own document.
        const auto open = [this, n = entry.number] { GoToHelpClick(n); };
        label->setProperty("tag", entry.number);
        image->setProperty("tag", entry.number);
        connect(label, &QPushButton::clicked, this, open);
        connect(image, &ClickableLabel::clicked, this, open);
    }
    // With five entries the minimum is 197 by 220; because the children are placed by hand, this
    // size is what lets the scroll area scroll a long list.
    panel->setMinimumSize(kPanelWidth - 4, int(m_entries.size()) * kRowHeight + 20);
    panel->resize(panel->minimumSize());
    return panel;
}

void TfHelp::GoToHelpClick(int n)
{
    // Numbers outside 1 to the entry count do nothing; entry n is read at list position n-1.
    if (n < 1 || n > m_entries.size())
        return;
    m_wb->load(QUrl(m_entries[n - 1].address));
}

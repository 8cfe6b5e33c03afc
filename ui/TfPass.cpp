/*
 * Builds a frameless, translucent login dialog centred on its screen, with upper-case user and
 * password boxes, a hidden version label and an Enter button. A 100 ms timer raises the opacity by
 * 20 of 255 per tick and stops at 240, so the fade takes twelve ticks. However the dialog closes,
 * whether by Enter, closeEvent or done, FormClose checks the pair once, stores the result and
 * shows a notice on refusal; done then reports Accepted or Rejected from that result.
 */
#include "ui/TfPass.h"

#include "base/Prompter.h"
#include "store/Settings.h"
#include "sync/LoginCheck.h"
#include "ui/EntryValidator.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const char* const kTheme = R"(
#loginFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #163a6b, stop:1 #2d6cb5);
              border-radius: 8px; }
#loginFrame QLabel { color: white; }
#title { font-size: 20pt; font-weight: bold; }
#versionWord { font-style: italic; }
QLineEdit { padding: 4px; font-size: 11pt; lineedit-password-character: 120; }
QPushButton { padding: 5px 24px; }
)";

QLineEdit* upperCaseEntry(const char* name, const QString& caption)
{
    auto* entry = new QLineEdit;
    entry->setObjectName(QString::fromLatin1(name));
    entry->setAccessibleName(caption);
    entry->setValidator(new EntryValidator(EntryValidator::Case::Upper, entry));
    return entry;
}
} // namespace

TfPass::TfPass(Settings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TfPass"));
    setWindowTitle(QStringLiteral("Login"));
    // The translucent window around the margins lets the frame's rounded corners and drop shadow
    // show.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromLatin1(kTheme));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("loginFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    auto* shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setBlurRadius(18);
    shadow->setOffset(3, 3);
    frame->setGraphicsEffect(shadow);
    outer->addWidget(frame);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(28, 20, 28, 20);
    auto* title = new QLabel(QStringLiteral("Nimbra 10.0"));
    title->setObjectName(QStringLiteral("title"));
    auto* versionWord = new QLabel(QStringLiteral("version"));
    versionWord->setObjectName(QStringLiteral("versionWord"));
    layout->addWidget(title);
    layout->addWidget(versionWord);
    m_version = new QLabel;
    m_version->setObjectName(QStringLiteral("lbVersion"));
    // Hidden, yet its text is what btCloseClick stores as PROGRAM.LOCAL.
    m_version->hide();
    layout->addWidget(m_version);

    auto* form = new QFormLayout;
    m_user = upperCaseEntry("eUser", QStringLiteral("USER"));
    m_key = upperCaseEntry("eKey", QStringLiteral("PASSWORD"));
    m_key->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("USER"), m_user);
    form->addRow(QStringLiteral("PASSWORD"), m_key);
    layout->addLayout(form);
    auto* enter = new QPushButton(QStringLiteral("Enter"));
    enter->setObjectName(QStringLiteral("btClose"));
    enter->setDefault(true);
    connect(enter, &QPushButton::clicked, this, &TfPass::btCloseClick);
    layout->addWidget(enter, 0, Qt::AlignRight);

    resize(380, 250);
    // Moves the dialog's centre onto the centre of the screen's free area; this is skipped when no
    // screen is known.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // FormCreate: fully transparent, then twelve steps of the fade timer
    setWindowOpacity(0.0);
    m_fade.setInterval(kFadeIntervalMs);
    connect(&m_fade, &QTimer::timeout, this, &TfPass::Timer1Timer);
    m_fade.start();
}

void TfPass::setVersionText(const QString& version)
{
    m_version->setText(version);
}

void TfPass::Timer1Timer()
{
    m_opacityLevel += kFadeStep;
    // Opacity counts from 0 to 255: after six ticks it is 120/255, about 0.47.
    setWindowOpacity(m_opacityLevel / 255.0);
    if (m_opacityLevel >= kFadeEnd)
        m_fade.stop();
}

void TfPass::btCloseClick()
{
    // written before the pair is checked, also when it is refused
    m_settings.PutSetting(QStringLiteral("PROGRAM.LOCAL"), m_version->text());
    // close() leads to closeEvent, which runs the check.
    close();
}

void TfPass::FormClose()
{
    // closeEvent and done can both arrive for one closing, so the pair is checked, and any notice
    // shown, only once.
    if (m_checked)
        return;
    m_checked = true;
    m_fade.stop();
    m_accepted = LoginCheck(m_settings).accepts(m_user->text(), m_key->text());
    if (!m_accepted)
        m_prompter.ShowNotice(QStringLiteral("User/Pass Fail"), QStringLiteral("Application will close"));
}

void TfPass::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TfPass::done(int)
{
    // Escape and the window manager's close both end here
    FormClose();
    // The code passed in is ignored; the result comes only from the check.
    QDialog::done(m_accepted ? QDialog::Accepted : QDialog::Rejected);
}

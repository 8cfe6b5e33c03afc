/*
 * Builds the hidden panel that offers a program update, and runs the download path when its first
 * button is clicked. offer() puts the caller's text into the second label and shows the panel on
 * top, while "Update Later" only hides it. "Download and Update" first calls the savePatient
 * action, then reads the UPDATE.URL setting, and opens it in the browser and ends the program only
 * when it is a web address; otherwise a notice explains the refusal. The Actions callbacks are
 * stored and called only on a click, so each must be set by then.
 */
#include "ui/NewVersionPanel.h"

#include "base/Prompter.h"
#include "store/Settings.h"
#include "sync/MessagePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NewVersionPanel::NewVersionPanel(Settings& settings, Prompter& prompter, Actions actions, QWidget* parent)
    : QFrame(parent), m_settings(settings), m_prompter(prompter), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("NewVersion"));
    // Without this attribute a style sheet rule for the "NewVersion" object name would not paint
    // the frame's background.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    auto* caption =
        new QLabel(QStringLiteral("New Version is available...\r\nSEND ALL PATIENT DATA BEFORE UPDATE\r\n"
                                  "Click to download"));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);
    m_label19 = new QLabel;
    m_label19->setObjectName(QStringLiteral("Label19"));
    layout->addWidget(m_label19);
    auto* buttons = new QHBoxLayout;
    auto* download = new QPushButton(QStringLiteral("Download and Update"));
    download->setObjectName(QStringLiteral("btNewVersion"));
    auto* later = new QPushButton(QStringLiteral("Update Later"));
    later->setObjectName(QStringLiteral("btDownCancel"));
    connect(download, &QPushButton::clicked, this, &NewVersionPanel::btNewVersionClick);
    connect(later, &QPushButton::clicked, this, &NewVersionPanel::btDownCancelClick);
    buttons->addWidget(download);
    buttons->addWidget(later);
    layout->addLayout(buttons);
    // Sized for the fixed caption, then kept hidden until offer() is called.
    adjustSize();
    hide();
}

void NewVersionPanel::offer(const QString& text)
{
    m_label19->setText(text);
    // The offered text can change the needed size, so it is computed again before showing.
    adjustSize();
    show();
    raise();
}

QString NewVersionPanel::offerText() const
{
    return m_label19->text();
}

void NewVersionPanel::btNewVersionClick()
{
    // the program ends for the installation: nothing typed may be lost
    if (!m_actions.savePatient())
        return;
    const QString url = m_settings.GetSetting(QStringLiteral("UPDATE.URL"));
    // Hidden once the patient is saved, whether or not an address is set.
    hide();
    // An empty setting ends the click quietly: no browser opens and the program keeps running.
    if (url.isEmpty())
        return;
    if (!MessagePage::isWebAddress(url)) {
        m_prompter.ShowNotice(
            QStringLiteral("Update not opened"),
            QStringLiteral("The download address \"%1\" is not a web page; ask the laboratory "
                           "to publish an http or https address.")
                .arg(url));
        return;
    }
    m_actions.openBrowser(url);
    // The program ends only after the browser was asked to open the address.
    m_actions.endProgram();
}

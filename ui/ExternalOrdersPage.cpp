/*
 * Builds the External Orders page and drives one import run per click. The run reports progress
 * through a callback, its log is shown afterwards, and a refusal or a count of failed files ends
 * in a notice. On each click the auto-print check box writes its state to the settings as "T" or
 * "F"; the page reads that setting at start. Changing the import folder goes through a
 * folder-change object that checks a password against today's date before the folder browser's
 * answer is taken. Both dialogs sit behind replaceable function members.
 */
#include "ui/ExternalOrdersPage.h"

#include "import/orders/ImportFolderChange.h"
#include "import/orders/OrderImportRun.h"
#include "workstation/TDM.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Ties a caption to its buddy widget and gives that widget the caption as its accessible name.
QLabel* caption(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}
} // namespace

ExternalOrdersPage::ExternalOrdersPage(TDM& dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_printLabels(new QCheckBox(QStringLiteral("Auto Print Labels"))),
      m_readFiles(new QPushButton(QStringLiteral("Import External Orders"))), m_log(new QPlainTextEdit),
      m_folder(new QLabel), m_progress(new QProgressBar)
{
    setObjectName(QStringLiteral("p3"));
    // Cancelling the password box yields no value, which is not the same as accepting an empty
    // password.
    askPassword = [this]() -> std::optional<QString> {
        bool accepted = false;
        const QString text =
            QInputDialog::getText(this, QStringLiteral("Change Import Path"), QStringLiteral("Password"),
                                  QLineEdit::Password, QString(), &accepted);
        return accepted ? std::optional<QString>(text) : std::nullopt;
    };
    chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Select Import Path"), QString(),
                                                 QFileDialog::ShowDirsOnly);
    };
    m_printLabels->setObjectName(QStringLiteral("cbPrintLabels"));
    m_printLabels->setAccessibleName(m_printLabels->text());
    // Only the exact setting "T" checks the box; any other stored text, or none, leaves it clear.
    m_printLabels->setChecked(dm.settings().GetSetting(QStringLiteral("LABELS.AUTOPRINT")) ==
                              QLatin1String("T"));
    m_readFiles->setObjectName(QStringLiteral("btReadFiles"));
    m_log->setObjectName(QStringLiteral("ValMemo"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* changeFolder = new QPushButton(QStringLiteral("Change Import Dir"));
    changeFolder->setObjectName(QStringLiteral("AdvGlowButton4"));
    m_folder->setObjectName(QStringLiteral("BrowseDir"));
    // The folder label starts from the stored setting and is replaced by the run's folder on each
    // import.
    m_folder->setText(dm.settings().GetSetting(QStringLiteral("IMPORT.DIR")));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_progress->setObjectName(QStringLiteral("importProgress"));
    m_progress->setAccessibleName(QStringLiteral("Import progress"));
    m_progress->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_printLabels, 0, 0);
    layout->addWidget(m_readFiles, 0, 1);
    layout->addWidget(m_progress, 0, 2);
    layout->addWidget(caption(QStringLiteral("Import Validation"), m_log), 1, 0, 1, 3);
    layout->addWidget(m_log, 2, 0, 1, 3);
    layout->addWidget(caption(QStringLiteral("Import Directory"), m_folder), 3, 0);
    layout->addWidget(m_folder, 3, 1, 1, 2);
    layout->addWidget(changeFolder, 4, 0);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);

    connect(m_printLabels, &QCheckBox::clicked, this, &ExternalOrdersPage::cbPrintLabelsClick);
    connect(m_readFiles, &QPushButton::clicked, this, &ExternalOrdersPage::btReadFilesClick);
    connect(changeFolder, &QPushButton::clicked, this, &ExternalOrdersPage::AdvGlowButton4Click);
}

void ExternalOrdersPage::cbPrintLabelsClick()
{
    m_dm.settings().PutSetting(QStringLiteral("LABELS.AUTOPRINT"),
                               m_printLabels->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
}

void ExternalOrdersPage::btReadFilesClick()
{
    m_log->clear();
    OrderImportRun run(m_dm.importServices());
    m_folder->setText(run.importFolder());
    // The button is disabled and the bar shown from zero before the run; both are restored after
    // it returns.
    m_readFiles->setEnabled(false);
    m_progress->setValue(0);
    m_progress->show();
    // the run holds the window; the bar is repainted without taking any input
    const ImportRunResult result =
        run.ImportOrderFiles(run.importFolder(), m_printLabels->isChecked(), [this](int done, int total) {
            // The maximum is set on every call, since the total comes with each report: after 3 of
            // 10 files the bar shows 3 of 10.
            m_progress->setMaximum(total);
            m_progress->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    m_progress->hide();
    m_readFiles->setEnabled(true);
    // The log is shown with Windows line ends turned into plain newlines.
    m_log->setPlainText(QString(run.log().text()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // A refusal wins over the failed count: a run that did not start shows only the refusal, and a
    // run with no failures shows no notice.
    if (!result.refusal.isEmpty())
        m_dm.prompter().ShowNotice(QStringLiteral("Import not started"), result.refusal);
    else if (result.failed > 0)
        m_dm.prompter().ShowNotice(
            QStringLiteral("Some files had errors"),
            QStringLiteral("%1 file(s) could not be imported and stay in the import folder; "
                           "see Import Validation.")
                .arg(result.failed));
}

void ExternalOrdersPage::AdvGlowButton4Click()
{
    ImportFolderChange change(m_dm.settings(), m_dm.account(), m_dm.prompter(), m_dm.ProgramFolderPath(),
                              m_dm.importArchiveFolder());
    // The password answer and today's date decide together; a refused or cancelled password leaves
    // the folder as it was.
    if (!change.passwordAccepted(askPassword(), m_dm.clock().today()))
        return;
    const QString folder = change.choose(chooseFolder());
    // An empty answer from choose leaves the label unchanged.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

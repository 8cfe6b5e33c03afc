/*
 * Guards a change of IMPORT.DIR. A password is accepted only when it equals the account number
 * followed by the two-digit day of the month. A chosen folder is checked by ImportFolder::refusal
 * before it is stored.
 */
#include "import/orders/ImportFolderChange.h"

#include "base/Prompter.h"
#include "import/orders/ImportFolder.h"
#include "store/Account.h"
#include "store/Settings.h"

ImportFolderChange::ImportFolderChange(Settings& settings, const Account& account, Prompter& prompter,
                                       QString programFolder, QString archiveFolder)
    : m_settings(settings), m_account(account), m_prompter(prompter),
      m_programFolder(std::move(programFolder)), m_archiveFolder(std::move(archiveFolder))
{
}

QString ImportFolderChange::expectedPassword(const QString& accountNumber, QDate today)
{
    // For example, account 4711 on the 5th of a month expects "471105".
    return accountNumber + QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
}

bool ImportFolderChange::passwordAccepted(const std::optional<QString>& answer, QDate today) const
{
    return answer && *answer == expectedPassword(m_account.number, today);
}

QString ImportFolderChange::choose(const QString& folder)
{
    // An empty choice stores nothing and gives no notice.
    if (folder.isEmpty())
        return QString();
    // The separator is added before checking and storing, so the value that is stored and returned
    // always ends in '/'.
    const QString withSeparator = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString refusal = ImportFolder::refusal(withSeparator, m_programFolder, m_archiveFolder);
    if (!refusal.isEmpty()) {
        m_prompter.ShowNotice(QStringLiteral("This folder cannot be the import folder"), refusal);
        return QString();
    }
    m_settings.PutSetting(QStringLiteral("IMPORT.DIR"), withSeparator);
    return withSeparator;
}

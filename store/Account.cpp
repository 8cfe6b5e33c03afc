/*
 * Fills the account from three settings; only the login name is upper-cased and trimmed.
 */
#include "store/Account.h"

#include "store/Settings.h"

void Account::read(const Settings& settings)
{
    number = settings.GetSetting(QStringLiteral("USER.ACCOUNT"));
    name = settings.GetSetting(QStringLiteral("USER.NAME"));
    loginUser = settings.GetSetting(QStringLiteral("USER.REMOTE_USER")).toUpper().trimmed();
}

/*
 * Decides whether a typed user and password open the workstation, reading the account's pair from
 * the settings on every call and turning to the LOGIN pair only while the account's user or
 * password is empty. Passwords written by storePassword are salted hashes checked through
 * PasswordHash. protectStoredPassword turns a clear value already in the settings into such a
 * hash.
 */
#include "sync/LoginCheck.h"

#include "store/Settings.h"
#include "sync/PasswordHash.h"

const QString LoginCheck::kUserKey = QStringLiteral("USER.REMOTE_USER");
const QString LoginCheck::kPasswordKey = QStringLiteral("USER.REMOTE_PASS");

namespace {
const QString kFallbackUserKey = QStringLiteral("LOGIN.FALLBACKUSER");
const QString kFallbackPasswordKey = QStringLiteral("LOGIN.FALLBACKPASS");
// Default for both fallback settings when the settings give none.
const QString kFallbackValue = QStringLiteral("PLOVER");
} // namespace

bool LoginCheck::accepts(const QString& typedUser, const QString& typedPassword) const
{
    const QString user = typedUser.toUpper();
    const QString password = typedPassword.toUpper();
    const QString loginUser = m_settings.GetSetting(kUserKey).toUpper().trimmed();
    // Only trimmed, not upper-cased, because a hash's base64 text is case-sensitive.
    const QString loginPassword = m_settings.GetSetting(kPasswordKey).trimmed();
    if (!loginUser.isEmpty() && !loginPassword.isEmpty())
        return user == loginUser && PasswordHash::matches(loginPassword, password);
    const QString fallbackUser = m_settings.GetSetting(kFallbackUserKey, kFallbackValue).toUpper().trimmed();
    const QString fallbackPassword = m_settings.GetSetting(kFallbackPasswordKey, kFallbackValue).trimmed();
    // A clear fallback password is upper-cased to meet the upper-cased typed text, while a hash is
    // kept exactly.
    const QString expected =
        PasswordHash::isHash(fallbackPassword) ? fallbackPassword : fallbackPassword.toUpper();
    return user == fallbackUser && PasswordHash::matches(expected, password);
}

void LoginCheck::storePassword(Settings& settings, const QString& clearPassword)
{
    const QString password = clearPassword.toUpper().trimmed();
    // An empty value is stored as an empty text, so accepts turns to the fallback pair.
    settings.PutSetting(kPasswordKey, password.isEmpty() ? QString() : PasswordHash::hash(password));
}

bool LoginCheck::protectStoredPassword(Settings& settings)
{
    const QString stored = settings.GetSetting(kPasswordKey);
    if (stored.trimmed().isEmpty() || PasswordHash::isHash(stored.trimmed()))
        return false;
    storePassword(settings, stored);
    return true;
}

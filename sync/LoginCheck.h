#pragma once

#include <QString>

class Settings;

// Who may use the workstation: the account's login (USER.REMOTE_USER, USER.REMOTE_PASS) or,
// while either is empty, the fallback pair of the settings LOGIN.FALLBACKUSER and
// LOGIN.FALLBACKPASS. The password is kept only as a salted hash.
class LoginCheck
{
public:
    static const QString kUserKey;
    static const QString kPasswordKey;

    explicit LoginCheck(const Settings& settings) : m_settings(settings) {}

    // The texts as typed: upper-cased here, never trimmed, so a typed blank fails.
    bool accepts(const QString& typedUser, const QString& typedPassword) const;

    // Stores the account's password as a hash of its upper-cased, trimmed text (empty stays empty).
    static void storePassword(Settings& settings, const QString& clearPassword);
    // A password still stored in clear (an older workstation, a value put in by hand) becomes a
    // hash; true when one was converted.
    static bool protectStoredPassword(Settings& settings);

private:
    const Settings& m_settings;
};

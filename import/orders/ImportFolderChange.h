#pragma once

#include <QDate>
#include <QString>
#include <optional>

class Account;
class Prompter;
class Settings;

// Changing the import folder: a password of the day, then a folder that may serve as an inbox.
class ImportFolderChange
{
public:
    ImportFolderChange(Settings& settings, const Account& account, Prompter& prompter, QString programFolder,
                       QString archiveFolder);

    // The account number followed by the day of the month as two digits.
    static QString expectedPassword(const QString& accountNumber, QDate today);
    // True only for the exact expected text; a wrong or no answer says nothing.
    bool passwordAccepted(const std::optional<QString>& answer, QDate today) const;
    // Stores the folder as IMPORT.DIR, ending in a separator, and returns it; a folder that cannot
    // serve as an inbox is refused with a notice and empty text is returned.
    QString choose(const QString& folder);

private:
    Settings& m_settings;
    const Account& m_account;
    Prompter& m_prompter;
    QString m_programFolder;
    QString m_archiveFolder;
};

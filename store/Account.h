#pragma once

#include <QString>

class Settings;

// The account this workstation orders for, as the settings hold it. The data module keeps one,
// read at start and again whenever the laboratory refreshes the account; the link, the labels
// and the reports hold a reference to it, so they always see the current values.
struct Account
{
    // USER.ACCOUNT: goes into every account-specific query, label and report.
    QString number;
    // USER.NAME
    QString name;
    // USER.REMOTE_USER in upper case, the login name the login window offers.
    QString loginUser;

    void read(const Settings& settings);
};

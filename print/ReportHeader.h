#pragma once

#include "base/ProgramFolder.h"

#include <QImage>
#include <QString>

class PageComposer;
class Settings;
struct Account;
struct ReportState;

// The header drawn at the top of every page of the order list and the barcode order sheet:
// title, account lines, the list's barcode, the two logos, the page number and, for the list,
// the column headings whose format and font then serve the list rows.
class ReportHeader
{
public:
    static constexpr const char* kLabLogo = "TAVO.BMP";
    static constexpr const char* kMakerLogo = "CORVANE2.BMP";
    static constexpr const char* kListColumns = "<0.8|<2.6|^0.25|^0.35|^0.75|<2.5|^0.6";

    // The logos are read from the folder now; a missing or unreadable one leaves its place empty.
    ReportHeader(const ProgramFolder& folder, const Settings& settings, const Account& account,
                 const ReportState& state, const QString& orderId);

    void PageNewPage(PageComposer& page) const;
    // LIST.TIME is read when the report starts; a report that saves the list while it is being
    // composed reads it again, and the pages started from then on show the new time.
    void reReadListTime();
    // The list's title: preliminary, or final with the order identifier.
    QString title() const;

private:
    const Settings& m_settings;
    const Account& m_account;
    const ReportState& m_state;
    QString m_orderId;
    // USER.ACCOUNTID, USER.PHONE1, USER.FAX1 as they stand when the report starts
    QString m_accountId;
    QString m_phone;
    QString m_fax;
    QString m_listTime;
    QImage m_labLogo;
    QImage m_makerLogo;
};

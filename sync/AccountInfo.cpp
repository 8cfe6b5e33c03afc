/*
 * Fetches this account's row from the laboratory's LABACCOUNTS table and stores each column,
 * trimmed, as a USER.<COLUMN> setting; a LABNAME column, for example, becomes USER.LABNAME. Only
 * the first row is read. The password column goes through LoginCheck::storePassword instead of
 * PutSetting.
 */
#include "sync/AccountInfo.h"

#include "link/RemoteLink.h"
#include "store/Settings.h"
#include "sync/LoginCheck.h"

namespace AccountInfo {

bool LoadAccountInfo(RemoteLink& link, Settings& settings)
{
    const std::optional<QString> account = link.accountLiteral();
    if (!account)
        return false;
    link.RemoteQuery(
        QStringLiteral("SELECT ACCOUNTID,LABNAME,FAX1,FAX2,PHONE1,PHONE2,PHONE3,EMAIL1,EMAIL2,EMAIL3,"
                       "CONTACT,OWNER,REMOTE_USER,REMOTE_PASS,NIMBRA FROM LABACCOUNTS WHERE ACCOUNT=%1")
            .arg(*account));
    MemoryTable& vt = link.vt();
    if (!link.RemoteOk() || !vt.first())
        return false;
    // copied before any write, so the table is read whole even if a write fails
    QList<QPair<QString, QString>> values;
    for (const ColumnDef& column : vt.columns())
        values.append({QStringLiteral("USER.") + column.name.toUpper(), vt.text(column.name).trimmed()});
    for (const auto& [key, value] : values) {
        if (key == LoginCheck::kPasswordKey)
            LoginCheck::storePassword(settings, value);
        else
            settings.PutSetting(key, value);
    }
    return true;
}

} // namespace AccountInfo

#include "sync/LocalSettings.h"

#include <array>

namespace {
// Whole groups: the account (refreshed from the account record, not from published settings),
// the proxy, the login fallback and the workstation's number.
constexpr std::array<const char*, 4> kLocalGroups = {"USER.", "PROXY.", "LOGIN.", "WORKSTATION."};

constexpr std::array<const char*, 19> kLocalKeys = {
    "WEB.CAFILE",       "WEB.USER",           "WEB.PASSWORD",     "WEB.REPOSITORY", "DEPTS.LOCAL",
    "PROCEDURES.LOCAL", "PROCEDURES.COUNTER", "PROCEDURES.SORT",  "PROGRAM.LOCAL",  "BARCODE.PRINTER",
    "BARCODE.SIZE",     "BARCODE.TEXTMARGIN", "BARCODE.BCMARGIN", "REPORT.PRINTER", "IMPORT.DIR",
    "LABELS.AUTOPRINT", "LIST.TIME",          "ORDERID",          "LAST.LABID"};
} // namespace

namespace LocalSettings {

bool isLocalKey(const QString& name)
{
    const QString key = name.trimmed().toUpper();
    for (const char* group : kLocalGroups) {
        if (key.startsWith(QLatin1String(group)))
            return true;
    }
    for (const char* local : kLocalKeys) {
        if (key == QLatin1String(local))
            return true;
    }
    return false;
}

} // namespace LocalSettings

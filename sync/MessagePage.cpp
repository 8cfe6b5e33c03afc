/*
 * Chooses the notice address the laboratory publishes by comparing the clock with the
 * MESSAGE.BEGIN and MESSAGE.END dates. It also checks that an address is an http or https page
 * with a host.
 */
#include "sync/MessagePage.h"

#include "base/Clock.h"
#include "store/PatientAge.h"
#include "store/Settings.h"

#include <QUrl>

namespace {
QDateTime startOf(const Settings& settings, const QString& key)
{
    const QString text = settings.GetSetting(key);
    const QDate date = PatientAge::IsValidDateText(text) ? PatientAge::dateOf(text) : QDate(1900, 1, 1);
    return QDateTime(date, QTime(0, 0));
}
} // namespace

namespace MessagePage {

QString CurrentMessageUrl(const Settings& settings, const Clock& clock)
{
    const QDateTime now = clock.now();
    // Both ends are compared inclusively, so at exactly midnight of MESSAGE.END's day the address
    // is still returned.
    if (now >= startOf(settings, QStringLiteral("MESSAGE.BEGIN")) &&
        now <= startOf(settings, QStringLiteral("MESSAGE.END")))
        return settings.GetSetting(QStringLiteral("MESSAGE.ADDR"));
    return QString();
}

bool isWebAddress(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

} // namespace MessagePage

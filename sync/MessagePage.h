#pragma once

#include <QString>

class Clock;
class Settings;

// Addresses the laboratory publishes: the notice page and the new version's download.
namespace MessagePage {
// MESSAGE.ADDR from the start of MESSAGE.BEGIN up to, not including, the start of MESSAGE.END;
// empty otherwise. A date that is not valid counts as 1 January 1900.
QString CurrentMessageUrl(const Settings& settings, const Clock& clock);
// Only web pages are opened from what the laboratory sends: http and https with a host.
bool isWebAddress(const QString& url);
} // namespace MessagePage

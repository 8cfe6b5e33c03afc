/*
 * Stores the proxy panel's values in the PROXY.* settings, with the flags kept as "T" or "F", and
 * builds a ProxyServer from the stored values for the service client. Saving writes every value
 * and then applies them, so a change takes effect at once when PROXY.USE is on.
 */
#include "link/ProxySettings.h"

#include "link/HttpClient.h"
#include "store/Settings.h"

namespace {
const QString kUse = QStringLiteral("PROXY.USE");
const QString kServer = QStringLiteral("PROXY.SERVER");
const QString kPort = QStringLiteral("PROXY.PORT");
const QString kUser = QStringLiteral("PROXY.USER");
const QString kPass = QStringLiteral("PROXY.PASS");
const QString kShow = QStringLiteral("PROXY.SHOW");
constexpr int kDefaultPort = 8080;

// Flags are read back by comparing with "T", so any other stored text counts as off.
QString flag(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}
} // namespace

int ProxySettings::portNumber(const QString& text)
{
    bool isNumber = false;
    const int port = text.trimmed().toInt(&isNumber);
    // Trimmed first, so " 3128 " reads as 3128, while "0", "70000" or "abc" give 8080.
    return isNumber && port >= 1 && port <= 65535 ? port : kDefaultPort;
}

void ProxySettings::ApplyProxySettings()
{
    if (m_settings.GetSetting(kUse) != QLatin1String("T"))
        return;
    ProxyServer proxy;
    proxy.host = m_settings.GetSetting(kServer);
    // The default is passed as text and then checked, so a missing PROXY.PORT and an invalid one
    // both become 8080.
    proxy.port = portNumber(m_settings.GetSetting(kPort, QString::number(kDefaultPort)));
    proxy.user = m_settings.GetSetting(kUser);
    proxy.password = m_settings.GetSetting(kPass);
    m_client.setProxy(proxy);
}

void ProxySettings::SaveProxySettings(const QString& server, const QString& user, bool useProxy,
                                      bool showPassword, const QString& port, const QString& password)
{
    m_settings.PutSetting(kServer, server);
    m_settings.PutSetting(kUser, user);
    m_settings.PutSetting(kPass, password);
    // The port is normalised before it is stored, so an invalid entry shows as 8080 the next time
    // the panel opens.
    m_settings.PutSetting(kPort, QString::number(portNumber(port)));
    m_settings.PutSetting(kShow, flag(showPassword));
    m_settings.PutSetting(kUse, flag(useProxy));
    // Reads the values back from the settings just written rather than from the arguments.
    ApplyProxySettings();
}

ProxyPanelValues ProxySettings::panelValues() const
{
    ProxyPanelValues values;
    values.server = m_settings.GetSetting(kServer);
    values.user = m_settings.GetSetting(kUser);
    values.password = m_settings.GetSetting(kPass);
    // Unlike the server and the user, the port shows 8080 when none is stored.
    values.port = m_settings.GetSetting(kPort, QString::number(kDefaultPort));
    values.useProxy = m_settings.GetSetting(kUse) == QLatin1String("T");
    values.showPassword = m_settings.GetSetting(kShow) == QLatin1String("T");
    return values;
}

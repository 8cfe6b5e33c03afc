#pragma once

#include <QString>

class HttpClient;
class Settings;

// What the proxy panel shows and edits.
struct ProxyPanelValues
{
    QString server;
    QString user;
    QString password;
    QString port;
    bool useProxy = false;
    bool showPassword = false;
};

// The proxy of the service client, kept in the PROXY.* settings.
class ProxySettings
{
public:
    ProxySettings(Settings& settings, HttpClient& client) : m_settings(settings), m_client(client) {}

    // When PROXY.USE is "T", routes the service client through the stored proxy; otherwise leaves
    // the client as it is (a proxy applied earlier in the run stays).
    void ApplyProxySettings();
    void SaveProxySettings(const QString& server, const QString& user, bool useProxy, bool showPassword,
                           const QString& port, const QString& password);
    ProxyPanelValues panelValues() const;

    // A port text as a port number: 8080 unless it is a whole number from 1 to 65535.
    static int portNumber(const QString& text);

private:
    Settings& m_settings;
    HttpClient& m_client;
};

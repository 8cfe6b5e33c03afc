#pragma once

#include <QFrame>

class ProxySettings;
class QCheckBox;
class QLineEdit;

// The " Proxy Settings" panel: fills itself from the stored settings when it opens and stores
// what it shows when it closes.
class ProxyPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ProxyPanel(ProxySettings& proxy, QWidget* parent = nullptr);

    // The side-bar button: fills the panel from the settings, then shows or hides it.
    void btSettingsClick();
    void btnCloseProxyClick();

private:
    void showPassword(bool shown);

    ProxySettings& m_proxy;
    QLineEdit* m_server;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QCheckBox* m_useProxy;
    QCheckBox* m_showPassword;
};

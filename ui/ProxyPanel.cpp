/*
 * Builds a fixed-size, initially hidden frame for editing proxy server, user, password and port,
 * plus two check boxes. The frame is a view over a ProxySettings object that it only references.
 * btSettingsClick refills every field from the stored values and then toggles visibility.
 * btnCloseProxyClick writes the fields back through SaveProxySettings and toggles visibility
 * again. Only the Close path stores anything; hiding through btSettingsClick discards typed
 * changes, because the fields were just refilled.
 */
#include "ui/ProxyPanel.h"

#include "link/ProxySettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The password field masks each character with an "x".
class MaskStyle : public QProxyStyle
{
public:
    // Overrides only the password-character hint and passes every other hint to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 'x';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLineEdit* namedEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
} // namespace

ProxyPanel::ProxyPanel(ProxySettings& proxy, QWidget* parent)
    : QFrame(parent), m_proxy(proxy), m_server(namedEdit("eServer")), m_user(namedEdit("eUsername")),
      m_password(namedEdit("ePass")), m_port(namedEdit("ePort")),
      m_useProxy(new QCheckBox(QStringLiteral("Use Proxy settings to connect"))),
      m_showPassword(new QCheckBox(QStringLiteral("Show Password")))
{
    setObjectName(QStringLiteral("pnProxy"));
    setFrameShape(QFrame::Box);
    setFixedSize(360, 300);
    m_useProxy->setObjectName(QStringLiteral("cbProxy"));
    m_showPassword->setObjectName(QStringLiteral("cbShow"));
    // The style is parented to the password field so it is deleted with it, because
    // QWidget::setStyle does not take ownership.
    auto* maskStyle = new MaskStyle;
    maskStyle->setParent(m_password);
    m_password->setStyle(maskStyle);
    m_password->setEchoMode(QLineEdit::Password);
    // This default is overwritten by the stored port as soon as btSettingsClick fills the panel.
    m_port->setText(QStringLiteral("8080"));

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral(" Proxy Settings"));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server"), m_server);
    form->addRow(QStringLiteral("Username"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QStringLiteral("Port"), m_port);
    layout->addLayout(form);
    layout->addWidget(m_useProxy);
    layout->addWidget(m_showPassword);
    layout->addWidget(new QLabel(QStringLiteral("In case of an error default port 8080")));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnCloseProxy"));
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(m_showPassword, &QCheckBox::toggled, this, &ProxyPanel::showPassword);
    connect(close, &QPushButton::clicked, this, &ProxyPanel::btnCloseProxyClick);
    hide();
}

void ProxyPanel::showPassword(bool shown)
{
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void ProxyPanel::btSettingsClick()
{
    // The fields are refilled on every click, including the one that hides the panel.
    const ProxyPanelValues values = m_proxy.panelValues();
    m_server->setText(values.server);
    m_user->setText(values.user);
    m_password->setText(values.password);
    m_port->setText(values.port);
    m_useProxy->setChecked(values.useProxy);
    m_showPassword->setChecked(values.showPassword);
    // This call is needed because setChecked emits toggled only when the state changes, so an
    // unchanged box would leave the echo mode as it was.
    showPassword(values.showPassword);
    setVisible(!isVisible());
    if (isVisible())
        raise();
}

void ProxyPanel::btnCloseProxyClick()
{
    // The argument order is server, user, use-proxy, show-password, port, password, which differs
    // from the field order on screen.
    m_proxy.SaveProxySettings(m_server->text(), m_user->text(), m_useProxy->isChecked(),
                              m_showPassword->isChecked(), m_port->text(), m_password->text());
    setVisible(!isVisible());
}

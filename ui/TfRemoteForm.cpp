#include "ui/TfRemoteForm.h"

#include "app/TDM.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TfRemoteForm::TfRemoteForm(TDM& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Fieldpost - %1").arg(m_dm.AccountName));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* account = new QLabel(QStringLiteral("%1  (account %2)").arg(m_dm.AccountName, m_dm.AccountNumber));
    account->setObjectName(QStringLiteral("lbAccount"));
    layout->addWidget(account);
    layout->addStretch();
    setCentralWidget(central);
    statusBar()->showMessage(m_dm.database().locator());
    resize(1024, 700);
}

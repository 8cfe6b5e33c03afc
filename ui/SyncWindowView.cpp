/*
 * Forwards SyncView calls to the main form: status calls go to its ComPanel, labels and the prices
 * button are found by object name, and the new-version offer goes to NewVersionPanel.
 */
#include "ui/SyncWindowView.h"

#include "ui/DemographicsPage.h"
#include "ui/NewVersionPanel.h"
#include "ui/StatusPanel.h"
#include "ui/TfRemoteForm.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

SyncWindowView::SyncWindowView(TfRemoteForm& form, NewVersionPanel& newVersion)
    : m_form(form), m_newVersion(newVersion)
{
}

void SyncWindowView::showStatus(const QString& status)
{
    m_form.ComPanel()->ShowStatus(status);
    // The caller may be holding the event loop, so the panel is painted now rather than on a later
    // pass.
    m_form.ComPanel()->refreshWhileBlocked();
}

void SyncWindowView::showProgress(const QString& status, int done, int total)
{
    // For example, "Sending" with 3 and 10 shows "Sending 3 of 10".
    m_form.ComPanel()->setComStatus(QStringLiteral("%1 %2 of %3").arg(status).arg(done).arg(total));
    m_form.ComPanel()->refreshWhileBlocked();
}

void SyncWindowView::hideStatus()
{
    m_form.ComPanel()->HideStatus();
}

void SyncWindowView::showDataEntry()
{
    m_form.Notebook()->show();
}

void SyncWindowView::setVersionLabel(const QString& text)
{
    // A missing label is skipped quietly; the same holds for WebURL and btnPrices below.
    if (auto* label = m_form.findChild<QLabel*>(QStringLiteral("lbVersion")))
        label->setText(text);
}

void SyncWindowView::setServiceAddress(const QString& url)
{
    if (auto* label = m_form.findChild<QLabel*>(QStringLiteral("WebURL")))
        label->setText(url);
}

void SyncWindowView::offerNewVersion(const QString& text)
{
    m_newVersion.offer(text);
}

void SyncWindowView::openBrowserWindow(const QString& url)
{
    m_form.OpenBrowserWindow(url);
}

bool SyncWindowView::saveEditedPatient()
{
    return m_form.demographics()->SavePatient();
}

void SyncWindowView::showPricesButton(bool visible)
{
    if (auto* button = m_form.findChild<QPushButton*>(QStringLiteral("btnPrices")))
        button->setVisible(visible);
}

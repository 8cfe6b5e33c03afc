#pragma once

#include "sync/SyncView.h"

class NewVersionPanel;
class TfRemoteForm;

// The synchronisation shown on the main window: status panel, pages, version and service
// address labels, the new-version offer and the window of the laboratory's notice page.
class SyncWindowView : public SyncView
{
public:
    SyncWindowView(TfRemoteForm& form, NewVersionPanel& newVersion);

    void showStatus(const QString& status) override;
    void showProgress(const QString& status, int done, int total) override;
    void hideStatus() override;
    void showDataEntry() override;
    void setVersionLabel(const QString& text) override;
    void setServiceAddress(const QString& url) override;
    void offerNewVersion(const QString& text) override;
    void openBrowserWindow(const QString& url) override;
    bool saveEditedPatient() override;
    void showPricesButton(bool visible) override;

private:
    TfRemoteForm& m_form;
    NewVersionPanel& m_newVersion;
};

#pragma once

#include <QString>

// What the synchronisation shows on the main window. The window implements it; without a
// window RecordingSyncView keeps what it was told.
class SyncView
{
public:
    virtual ~SyncView() = default;
    // The status panel with its status line, until hideStatus().
    virtual void showStatus(const QString& status) = 0;
    // How far a long step has come, on the status panel.
    virtual void showProgress(const QString& status, int done, int total) = 0;
    virtual void hideStatus() = 0;
    // The data-entry pages.
    virtual void showDataEntry() = 0;
    virtual void setVersionLabel(const QString& text) = 0;
    // The service address label (WebURL).
    virtual void setServiceAddress(const QString& url) = 0;
    // The new-version panel with its text.
    virtual void offerNewVersion(const QString& text) = 0;
    // The "Procs Prices" button, shown only to an account that may see its prices.
    virtual void showPricesButton(bool visible) = 0;
    // A browser window on a web page the laboratory published (the notice page).
    virtual void openBrowserWindow(const QString& url) = 0;
    // Typing in progress is saved before the local data is reloaded; false when it cannot be.
    virtual bool saveEditedPatient() = 0;
};

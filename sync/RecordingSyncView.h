#pragma once

#include "sync/SyncView.h"

#include <QStringList>

// The view of the synchronisation without a window: keeps every call as a line
// ("status=...", "progress=...", "dataEntry", "version=...", "serviceAddress=...",
// "newVersion=...", "browser=...", "hideStatus").
class RecordingSyncView : public SyncView
{
public:
    void showStatus(const QString& status) override;
    void showProgress(const QString& status, int done, int total) override;
    void hideStatus() override;
    void showDataEntry() override;
    void setVersionLabel(const QString& text) override;
    void setServiceAddress(const QString& url) override;
    void offerNewVersion(const QString& text) override;
    void openBrowserWindow(const QString& url) override;
    bool saveEditedPatient() override { return true; }
    void showPricesButton(bool visible) override { pricesButton = visible; }

    QStringList calls;
    QString versionLabel;
    QString serviceAddress;
    QString newVersionText;
    QStringList openedPages;
    bool pricesButton = false;
};

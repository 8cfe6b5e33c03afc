/*
 * Implements SyncView without a window by appending one text line per call to calls, in call
 * order. It also keeps the latest label, address and new-version text, and every opened page, in
 * public fields.
 */
#include "sync/RecordingSyncView.h"

void RecordingSyncView::showStatus(const QString& status)
{
    calls.append(QStringLiteral("status=") + status);
}

void RecordingSyncView::showProgress(const QString& status, int done, int total)
{
    // For example, status "Updating Procedures...", done 3 and total 10 give "progress=Updating
    // Procedures... 3/10".
    calls.append(QStringLiteral("progress=%1 %2/%3").arg(status).arg(done).arg(total));
}

void RecordingSyncView::hideStatus()
{
    calls.append(QStringLiteral("hideStatus"));
}

void RecordingSyncView::showDataEntry()
{
    calls.append(QStringLiteral("dataEntry"));
}

void RecordingSyncView::setVersionLabel(const QString& text)
{
    versionLabel = text;
    calls.append(QStringLiteral("version=") + text);
}

void RecordingSyncView::setServiceAddress(const QString& url)
{
    serviceAddress = url;
    calls.append(QStringLiteral("serviceAddress=") + url);
}

void RecordingSyncView::offerNewVersion(const QString& text)
{
    newVersionText = text;
    calls.append(QStringLiteral("newVersion=") + text);
}

void RecordingSyncView::openBrowserWindow(const QString& url)
{
    openedPages.append(url);
    calls.append(QStringLiteral("browser=") + url);
}

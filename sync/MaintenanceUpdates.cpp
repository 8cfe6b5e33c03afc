/*
 * Runs the maintenance panel's catalogue updates through one CatalogueUpdates object. withStatus
 * wraps each update so the view shows a status text, receives progress under that same text, and
 * afterwards shows the service address the link used. WebURLDblClick saves the edited patient,
 * chains three of these updates, and then calls the reopen callback.
 */
#include "sync/MaintenanceUpdates.h"

#include "link/RemoteLink.h"
#include "sync/SyncView.h"

namespace {
const QString kUpdatingAccount = QStringLiteral("Updating account information...");

// Hides the status panel however the update ends.
class StatusShown
{
public:
    // Shown on construction and hidden on destruction, so the panel closes even when the update
    // throws.
    StatusShown(SyncView& view, const QString& status) : m_view(view) { m_view.showStatus(status); }
    ~StatusShown() { m_view.hideStatus(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;

private:
    SyncView& m_view;
};
} // namespace

MaintenanceUpdates::MaintenanceUpdates(const SyncServices& services, SyncView& view,
                                       std::function<void()> reopen)
    : m_s(services), m_view(view), m_reopen(std::move(reopen)), m_updates(services)
{
    // The callback reads m_status at each report, so progress carries the text of whichever update
    // is running.
    m_updates.setProgress([this](int done, int total) { m_view.showProgress(m_status, done, total); });
}

template <typename Update> auto MaintenanceUpdates::withStatus(const QString& status, Update update)
{
    m_status = status;
    auto result = [&] {
        StatusShown shown(m_view, status);
        return update();
    }();
    // Reached only when the update returns; an exception leaves through the lambda with the panel
    // hidden and the address unchanged.
    m_view.setServiceAddress(m_s.link.ServiceUrl());
    return result;
}

bool MaintenanceUpdates::btUpdateDeptsClick()
{
    return withStatus(QStringLiteral("Updating internal information..."),
                      [this] { return m_updates.UpdateDepartments(); });
}

CatalogueUpdates::ProceduresResult MaintenanceUpdates::btUpdateProcsClick()
{
    return withStatus(QStringLiteral("Updating Procedures..."),
                      [this] { return m_updates.UpdateProcedures(); });
}

bool MaintenanceUpdates::btUpdateOldAccClick()
{
    return withStatus(kUpdatingAccount, [this] { return m_updates.UpdateUsageCounters(false); });
}

bool MaintenanceUpdates::btUpdateNewAccClick()
{
    return withStatus(kUpdatingAccount, [this] { return m_updates.UpdateUsageCounters(true); });
}

bool MaintenanceUpdates::WebURLDblClick()
{
    if (!m_view.saveEditedPatient())
        return false;
    // Each result is ignored, so a failed update stops neither the later ones nor the reopen.
    btUpdateDeptsClick();
    btUpdateProcsClick();
    btUpdateOldAccClick();
    if (m_reopen)
        m_reopen();
    return true;
}

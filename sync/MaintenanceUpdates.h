#pragma once

#include "sync/CatalogueUpdates.h"

#include <functional>

class SyncView;

// The maintenance panel's updates: each shows the status panel with its text while it runs,
// hides it even when the update fails, then shows the service address that was used.
class MaintenanceUpdates
{
public:
    // reopen: reloads the patient list and the catalogue from a fresh database connection.
    MaintenanceUpdates(const SyncServices& services, SyncView& view, std::function<void()> reopen);
    MaintenanceUpdates(const MaintenanceUpdates&) = delete;
    MaintenanceUpdates& operator=(const MaintenanceUpdates&) = delete;

    CatalogueUpdates& updates() { return m_updates; }

    bool btUpdateDeptsClick();
    CatalogueUpdates::ProceduresResult btUpdateProcsClick();
    bool btUpdateOldAccClick();
    bool btUpdateNewAccClick();
    // Departments, catalogue and this account's counters, then everything reloaded; the version
    // marks stay as they are. False when the patient being typed could not be saved first.
    bool WebURLDblClick();

private:
    template <typename Update> auto withStatus(const QString& status, Update update);

    SyncServices m_s;
    SyncView& m_view;
    std::function<void()> m_reopen;
    CatalogueUpdates m_updates;
    QString m_status;
};

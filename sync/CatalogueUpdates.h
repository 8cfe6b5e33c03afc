#pragma once

#include "sync/CatalogueCopy.h"
#include "sync/SyncServices.h"

#include <QString>

// Copies of the laboratory's reference data: published settings, departments, catalogue and
// usage counters. Each update returns whether it took effect; a failed remote query has shown
// its notice and leaves the local data as it was.
class CatalogueUpdates
{
public:
    struct SettingsResult
    {
        bool ok = false;
        int stored = 0;
        // published values of keys that belong to this workstation, left alone
        int keptLocal = 0;
    };
    struct ProceduresResult
    {
        bool ok = false;
        CatalogueCopy::Result copy;
    };

    explicit CatalogueUpdates(const SyncServices& services) : m_s(services) {}

    // Shown while the catalogue or the counters are written.
    void setProgress(CatalogueCopy::Progress progress) { m_progress = std::move(progress); }

    SettingsResult SyncSettings();
    bool UpdateDepartments();
    // An empty answer or one the local table refuses whole keeps the old catalogue, with a notice.
    ProceduresResult UpdateProcedures();
    // labWide: the laboratory's counts of all accounts; otherwise this account's own.
    bool UpdateUsageCounters(bool labWide);
    int CountUsedProcedures();
    // The code when the catalogue holds it, else empty.
    QString FindProcedureCode(const QString& code);

private:
    SyncServices m_s;
    CatalogueCopy::Progress m_progress;
};

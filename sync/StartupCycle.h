#pragma once

#include "sync/MaintenanceUpdates.h"

#include <QStringList>
#include <functional>

class SyncView;

// What one start-up cycle did; the command line prints it as key=value lines.
struct CycleReport
{
    bool internet = false;
    bool settingsSynced = false;
    int settingsStored = 0;
    int settingsKeptLocal = 0;
    bool connectionRecorded = false;
    bool accountLoaded = false;
    // "updated", "failed" or "current" (nothing to do)
    QString departments = QStringLiteral("current");
    QString procedures = QStringLiteral("current");
    int proceduresInserted = 0;
    int proceduresSkipped = 0;
    // "lab-wide", "account", "failed" or "current"
    QString counters = QStringLiteral("current");
    bool forced = false;
    QString newVersion;
    QString messagePage;
    bool pricesVisible = false;

    QStringList lines() const;
};

// The synchronisation with the laboratory that runs once, a few seconds after the login: the
// Internet check, the published settings, the connection record, the account, and the
// departments, catalogue and usage counters when the laboratory's version marks say so. A
// version mark is stored only when its update took effect, so a failed one runs again next start.
class StartupCycle
{
public:
    struct Start
    {
        // the local schema was upgraded at this start: everything is fetched afresh
        bool schemaUpgraded = false;
        // 0 when the workstation has none
        int workstationNumber = 0;
        // rereads the account settings the data module keeps
        std::function<void()> reloadAccount;
        // reloads the patient list and the catalogue from a fresh database connection
        std::function<void()> reopenDatabase;
    };

    StartupCycle(const SyncServices& services, SyncView& view, Start start);

    CycleReport run();

private:
    bool recordConnection(const QString& hostText);
    void updateMarked(const QString& versionKey, const QString& localKey, QString& outcome,
                      const std::function<bool()>& update);
    void updateCounters(CycleReport& report);
    void offerNewVersion(CycleReport& report);
    void finish(CycleReport& report);

    SyncServices m_s;
    SyncView& m_view;
    Start m_start;
    MaintenanceUpdates m_maintenance;
};

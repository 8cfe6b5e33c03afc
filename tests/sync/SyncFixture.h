#pragma once

#include "sync/RecordingSyncView.h"
#include "sync/StartupCycle.h"
#include "tests/link/LinkFixture.h"

// A workstation of account 1000 pointed at labsim, with a two-procedure catalogue of its own and
// a workstation number no other test uses, so its connection rows at labsim are its own.
class SyncFixture
{
public:
    SyncFixture();

    TDM& dm() { return ws.dm(); }
    Settings& settings() { return ws.dm().settings(); }
    // Every server request goes through labsim behind this fault switch ("" for none).
    void useFault(const QString& fault);
    // One start-up cycle as the window runs it.
    CycleReport runCycle();
    int count(const QString& sql, const QVariantList& values = {});
    QString setting(const QString& key) { return settings().GetSetting(key); }

    TempWorkstation ws;
    RecordingSyncView view;
    int workstationNumber = 0;
};

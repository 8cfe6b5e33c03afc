#pragma once

#include "store/InsurerList.h"
#include "store/PatientRecords.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDatabase.h"

// The patient list of workstation 12 on a fresh database, as the data module holds it; open()
// it once the test has put what it needs into the database.
struct TempPatientList
{
    TempDatabase base;
    InsurerList insurers;
    ScriptedPrompter prompter;
    PatientRecords records{base.database(), base.settings(), insurers,
                           prompter,        base.clock,      [] { return 12; }};

    ~TempPatientList() { records.close(); }
};

#pragma once

#include "base/ProgramFolder.h"

class Clock;
class Database;
class PatientRecords;
class PriceAccess;
class Prompter;
class RemoteLink;
class Settings;

// The parts of the workstation that the synchronisation works on; the data module hands them out.
struct SyncServices
{
    Database& db;
    Settings& settings;
    RemoteLink& link;
    PatientRecords& records;
    ProgramFolder folder;
    Prompter& prompter;
    const Clock& clock;
    // whether the account sees its prices, and the pass key
    PriceAccess& prices;
};

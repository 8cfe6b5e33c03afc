#pragma once

#include "import/orders/ImportLedger.h"
#include "import/orders/ImportLog.h"
#include "import/orders/ImportedPatientStore.h"
#include "import/orders/ProcedureCatalogue.h"

#include <QDate>
#include <QString>
#include <functional>

class Account;
class Clock;
class Database;
class PatientRecords;
class ProgramFolder;
class Settings;
class THL7;
class ValidationRules;

// What an import run works with; the data module hands out its own.
struct ImportServices
{
    const ProgramFolder& folder;
    Database& db;
    Settings& settings;
    PatientRecords& records;
    ValidationRules& rules;
    THL7& hl7;
    const Account& account;
    const Clock& clock;
    // Prints the labels of the current patient.
    std::function<int()> printPatientLabels;
};

struct ImportRunResult
{
    // The folder may not be used; nothing was touched.
    QString refusal;
    int imported = 0;
    int rejected = 0;
    // Files left in the import folder for the next run (still being written).
    int deferred = 0;
    // Files already imported that a crash left in the folder; archived only.
    int duplicates = 0;
    // Files that met an unexpected error or were refused (too large); they stay in the folder.
    int failed = 0;

    bool completed() const { return refusal.isEmpty() && failed == 0; }
};

// One import run over the import folder: every order file is read, validated, stored as a new
// patient in its own transaction, archived and removed; the log tells what happened to each.
class OrderImportRun
{
public:
    static constexpr const char* kMaxFileSizeSetting = "IMPORT.MAXFILESIZE";
    static constexpr qint64 kDefaultMaxFileSize = 4 * 1024 * 1024;

    explicit OrderImportRun(ImportServices services);

    // The folder of IMPORT.DIR.
    QString importFolder() const;
    // progress(done, total) is called after each entry of the folder.
    ImportRunResult ImportOrderFiles(const QString& folder, bool autoPrint,
                                     const std::function<void(int, int)>& progress = {});
    const ImportLog& log() const { return m_log; }

private:
    qint64 maxFileSize() const;
    void importEntry(const QString& folder, const QString& name, bool autoPrint, ImportRunResult& result);
    void importFile(const QString& path, const QByteArray& content, bool autoPrint, ImportRunResult& result);
    // The patient of the content, or none when rejected; the decision is logged.
    std::optional<ImportedPatient> readOrder(const QByteArray& content);
    void printLabels(int labId, const ImportedPatient& patient);

    ImportServices m_services;
    ImportLog m_log;
    ProcedureCatalogue m_catalogue;
    ImportLedger m_ledger;
    ImportedPatientStore m_store;
    QDate m_today;
    qint64 m_maxFileSize = kDefaultMaxFileSize;
};

#pragma once

#include "base/Clock.h"
#include "base/IniStore.h"
#include "base/ProgramFolder.h"
#include "base/Prompter.h"
#include "import/hl7/THL7.h"
#include "import/orders/OrderImportRun.h"
#include "import/rules/ValidationRules.h"
#include "link/RemoteLink.h"
#include "orders/FinalListSender.h"
#include "orders/ListPrintouts.h"
#include "orders/OrderSubmission.h"
#include "orders/SendProgress.h"
#include "print/TZUZuzov.h"
#include "store/Account.h"
#include "store/Database.h"
#include "store/InsurerList.h"
#include "store/PatientRecords.h"
#include "store/Settings.h"
#include "sync/PriceAccess.h"
#include "sync/SyncServices.h"

#include <QStringList>
#include <memory>

// The data module: owns everything of the workstation that is not a window, and starts it in
// a fixed order. Windows and the administrator's command line call its subsystems.
class TDM
{
public:
    // Runs the start-up; a step that fails throws a FieldpostError naming the step.
    TDM(ProgramFolder folder, QStringList arguments, Prompter& prompter, const Clock& clock);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    const ProgramFolder& programFolder() const { return m_folder; }
    QString ProgramFolderPath() const { return m_folder.path(); }
    QString defaultDatabaseFile() const { return m_defaultDatabaseFile; }
    QString importArchiveFolder() const { return m_folder.path() + QLatin1String("import/orders/"); }

    Database& database() { return *m_db; }
    Settings& settings() { return *m_settings; }
    const IniStore& ini() const { return m_ini; }
    Prompter& prompter() { return m_prompter; }
    const Clock& clock() const { return m_clock; }
    const InsurerList& insurerList() const { return m_insurers; }
    // The current order list: patients, their procedures and the catalogue.
    PatientRecords& records() { return *m_records; }
    RemoteLink& link() { return *m_link; }
    TZUZuzov& labelDriver() { return *m_labelDriver; }
    THL7& hl7() { return *m_hl7; }
    ValidationRules& validationRules() { return *m_rules; }

    // Writes ORDER.XML from the day's list and sets OrderId; true when there is a list to send.
    bool BuildOrderDocument();
    // Writes Last.xml, the snapshot the printed lists are made from.
    void SaveLastList();

    // The final list exchanges with the laboratory (order document posted, confirmation asked).
    bool PostOrder(const QString& orderId);
    bool ConfirmOrder(const QString& orderId);
    // " Send Final List" and "New Order List", with the person answering through prompter;
    // printouts prints the final list or shows the barcode sheet (listPrintouts() by default).
    FinalListSender::Outcome SendFinalList(SendProgress& progress, Prompter& prompter,
                                           ListPrintouts& printouts);
    bool NewOrderList(Prompter& prompter);
    // What a send prints after a confirmation, or shows when the list stays.
    ListPrintouts& listPrintouts() { return *m_printouts; }

    // Labels of the current patient: all of them ("Print All") or those of the current
    // procedure's group ("Print One"); each returns the number of labels sent.
    int PrintPatientLabels();
    int PrintProcedureLabels();
    // The "Sample Bags" flow: order identifier, count prompt, bag labels.
    void PrintSampleBags();
    // What an import run of external orders works with.
    ImportServices importServices();

    // The account as read at start; readAccountSettings() refreshes it in place after the
    // laboratory changed it, and every holder of the reference sees the new values.
    const Account& account() const { return m_account; }
    void readAccountSettings();
    // Address of the server-list file.
    QString ServerListAddress;
    QString OrderId = QStringLiteral("0000");
    QString ConfirmationText;
    bool SchemaUpgraded = false;
    bool LogEnabled = false;

    // The number of this workstation, set at installation; 0 when unset or not a number.
    int WorkstationNumber() const;

    // What the start-up synchronisation and the catalogue updates work on.
    SyncServices syncServices();
    // Whether the account sees its prices, and the pass key of the prices and the maintenance
    // panel (PriceKey), as the last start-up cycle fetched them.
    PriceAccess& priceAccess();
    // A fresh database connection, then the patient list and the catalogue read again.
    void reopenDatabase();
    // The code when the catalogue holds it, else empty (imports accept only catalogue codes).
    QString FindProcedureCode(const QString& code);
    // Procedures of the catalogue with a usage count.
    int CountUsedProcedures();

private:
    void DataModuleCreate();
    OrderSubmission orderSubmission(Prompter& prompter);

    ProgramFolder m_folder;
    QStringList m_arguments;
    Prompter& m_prompter;
    const Clock& m_clock;
    IniStore m_ini;
    Account m_account;
    InsurerList m_insurers;
    QString m_defaultDatabaseFile;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<PatientRecords> m_records;
    std::unique_ptr<TZUZuzov> m_labelDriver;
    std::unique_ptr<THL7> m_hl7;
    std::unique_ptr<RemoteLink> m_link;
    std::unique_ptr<ValidationRules> m_rules;
    std::unique_ptr<ListPrintouts> m_printouts;
    std::unique_ptr<PriceAccess> m_priceAccess;
};

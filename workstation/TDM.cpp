/*
 * Builds and holds the workstation's data module. DataModuleCreate runs the numbered start-up
 * steps in order, creating the database connection, settings, web link, validation rules and
 * patient records, with each step using what earlier ones made. It wraps any FieldpostError with
 * the step's number and name. The other methods build short-lived helpers over these shared
 * objects and the public OrderId and ConfirmationText fields, so each call sees their current
 * values. The price access is made on first use and then kept.
 */
#include "workstation/TDM.h"

#include "base/Errors.h"
#include "orders/ListSnapshot.h"
#include "orders/NewOrderList.h"
#include "orders/OrderDocument.h"
#include "orders/OrderSubmission.h"
#include "print/BagLabels.h"
#include "print/PatientLabelPrinter.h"
#include "store/DatabaseConfig.h"
#include "store/SchemaUpgrade.h"
#include "sync/CatalogueUpdates.h"
#include "sync/LoginCheck.h"
#include "workstation/ListReports.h"

#include <QDir>
#include <functional>

namespace {
// Deployment value: where the maker publishes the list of the laboratory's servers.
const char* const kMakerSite = "https://www.corvanica.com/";

// One start-up step: its number and name go into the error text when run throws.
struct StartupStep
{
    int number;
    const char* what;
    std::function<void()> run;
};
} // namespace

TDM::TDM(ProgramFolder folder, QStringList arguments, Prompter& prompter, const Clock& clock)
    : m_folder(std::move(folder)), m_arguments(std::move(arguments)), m_prompter(prompter), m_clock(clock),
      m_ini(m_folder)
{
    DataModuleCreate();
    // Made only after DataModuleCreate has finished without throwing.
    m_printouts = std::make_unique<ListReports>(*this);
}

TDM::~TDM()
{
    if (m_records)
        m_records->close();
}

void TDM::readAccountSettings()
{
    m_account.read(*m_settings);
}

bool TDM::BuildOrderDocument()
{
    // Uses the current OrderId, so the identifier must be set before the document is built.
    return OrderDocument(*m_db, m_folder, m_account.number, OrderId).BuildOrderDocument();
}

void TDM::SaveLastList()
{
    ListSnapshot(*m_db, *m_settings, m_folder, m_clock).SaveLastList();
}

OrderSubmission TDM::orderSubmission(Prompter& prompter)
{
    // A new submission is built on each call with the given prompter, so each caller's messages go
    // to its own prompter.
    return OrderSubmission(*m_link, *m_settings, m_account, prompter, m_folder, ConfirmationText);
}

bool TDM::PostOrder(const QString& orderId)
{
    return orderSubmission(m_prompter).PostOrder(orderId);
}

bool TDM::ConfirmOrder(const QString& orderId)
{
    return orderSubmission(m_prompter).ConfirmOrder(orderId);
}

FinalListSender::Outcome TDM::SendFinalList(SendProgress& progress, Prompter& prompter,
                                            ListPrintouts& printouts)
{
    OrderSubmission submission = orderSubmission(prompter);
    ListSnapshot snapshot(*m_db, *m_settings, m_folder, m_clock);
    BagLabels bags(*m_labelDriver, *m_settings, m_account, m_clock);
    // The sender gets callbacks for the order document and the bag label; submission, snapshot and
    // bags live only until send returns.
    FinalListSender sender({prompter, *m_settings, *m_db, *m_records, submission, snapshot, printouts,
                            progress, [this] { return BuildOrderDocument(); },
                            [&bags](const QString& orderId) { bags.PrintBagLabel(orderId); }, OrderId,
                            ConfirmationText});
    return sender.send();
}

bool TDM::NewOrderList(Prompter& prompter)
{
    OrderSubmission submission = orderSubmission(prompter);
    return ::NewOrderList(prompter, *m_records, submission);
}

int TDM::PrintPatientLabels()
{
    return PatientLabelPrinter(*m_labelDriver, *m_db, *m_settings, *m_records, m_account)
        .PrintPatientLabels();
}

int TDM::PrintProcedureLabels()
{
    return PatientLabelPrinter(*m_labelDriver, *m_db, *m_settings, *m_records, m_account)
        .PrintProcedureLabels();
}

void TDM::PrintSampleBags()
{
    BagLabels(*m_labelDriver, *m_settings, m_account, m_clock)
        .PrintSampleBags(
            OrderId, [this] { return BuildOrderDocument(); }, m_prompter);
}

ImportServices TDM::importServices()
{
    return ImportServices{m_folder,   *m_db,    *m_settings,
                          *m_records, *m_rules, *m_hl7,
                          m_account,  m_clock,  [this] { return PrintPatientLabels(); }};
}

int TDM::WorkstationNumber() const
{
    bool ok = false;
    // A missing or non-numeric WORKSTATION.NUMBER gives 0, and surrounding spaces are ignored: " 3
    // " gives 3, while "A3" gives 0.
    const int number = m_settings->GetSetting(QStringLiteral("WORKSTATION.NUMBER")).trimmed().toInt(&ok);
    return ok ? number : 0;
}

SyncServices TDM::syncServices()
{
    return {*m_db, *m_settings, *m_link, *m_records, m_folder, m_prompter, m_clock, priceAccess()};
}

PriceAccess& TDM::priceAccess()
{
    // Created on first use and kept, so every SyncServices shares one PriceAccess.
    if (!m_priceAccess)
        m_priceAccess = std::make_unique<PriceAccess>(*m_link, m_prompter);
    return *m_priceAccess;
}

void TDM::reopenDatabase()
{
    // Records close first and open last, so they are never open over a closed connection.
    m_records->close();
    m_db->close();
    m_db->open();
    m_records->open();
}

QString TDM::FindProcedureCode(const QString& code)
{
    return CatalogueUpdates(syncServices()).FindProcedureCode(code);
}

int TDM::CountUsedProcedures()
{
    return CatalogueUpdates(syncServices()).CountUsedProcedures();
}

void TDM::DataModuleCreate()
{
    // Read once and used by both the schema upgrade and the connection.
    const DatabaseLogin login = DatabaseConfig::login(m_folder);
    const std::vector<StartupStep> steps = {
        {2, "default database file",
         [&] { m_defaultDatabaseFile = DatabaseConfig::defaultDatabaseFile(m_folder); }},
        {3, "schema upgrade",
         [&] {
             // The upgrade runs on the default database file before step 6 opens the connection.
             SchemaUpgrade upgrade(m_defaultDatabaseFile, login);
             upgrade.run();
             SchemaUpgraded = upgrade.upgraded();
         }},
        {4, "working lists, label driver and HL7 parser",
         [&] {
             m_labelDriver = std::make_unique<TZUZuzov>(m_folder);
             m_hl7 = std::make_unique<THL7>(m_folder);
         }},
        {5, "import archive folder", [&] { QDir().mkpath(importArchiveFolder()); }},
        {6, "database connection",
         [&] {
             m_db = std::make_unique<Database>(DatabaseConfig::chooseLocator(m_folder), login);
             m_db->open();
             // Settings are read through this connection, so every later step that reads a setting
             // depends on this step.
             m_settings = std::make_unique<Settings>(*m_db);
         }},
        {7, "web client and its time-outs",
         [&] {
             m_link = std::make_unique<RemoteLink>(
                 LinkSetup{m_folder, *m_settings, m_prompter, m_clock, m_account, false});
             // 30000 ms is a time-out of 30 seconds for the link.
             m_link->setTimeoutMs(30000);
         }},
        {8, "account settings",
         [&] {
             // a login password from before it was kept hashed is hashed now
             LoginCheck::protectStoredPassword(*m_settings);
             readAccountSettings();
         }},
        {9, "server-list address",
         [&] {
             // When WEB.DNS is not set, the default is the server list file at the maker site
             // constant.
             ServerListAddress = m_settings->GetSetting(
                 QStringLiteral("WEB.DNS"), QString::fromLatin1(kMakerSite) + "servers_dns_emp.ini");
         }},
        // the service login and the empty service address are the link's own from its creation
        {10, "order identifier", [&] { OrderId = QStringLiteral("0000"); }},
        {11, "validation code",
         [&] {
             m_rules = std::make_unique<ValidationRules>(m_ini, m_prompter, m_clock);
             const QString code = m_settings->GetSettingText(QStringLiteral("VALID.CODE"));
             // If addCode throws, the rules are rebuilt without the stored code and start-up goes
             // on after the notice instead of stopping at this step.
             try {
                 m_rules->addCode(code);
             } catch (const FieldpostError& e) {
                 // the laboratory's text must not lock the site out of the commands that can mend it
                 m_rules = std::make_unique<ValidationRules>(m_ini, m_prompter, m_clock);
                 m_prompter.ShowNotice(QStringLiteral("Validation code not used"),
                                       e.message() +
                                           QStringLiteral("\nThe built-in validation library is used "
                                                          "until VALID.CODE is corrected."));
             }
         }},
        {12, "patient list and catalogue",
         [&] {
             m_records = std::make_unique<PatientRecords>(*m_db, *m_settings, m_insurers, m_prompter, m_clock,
                                                          [this] { return WorkstationNumber(); });
             m_records->open();
         }},
        {13, "proxy settings", [&] { m_link->proxy().ApplyProxySettings(); }},
        {14, "insurer list", [&] { m_insurers.writeTo(m_folder.path() + QLatin1String("InsList.INI")); }},
        // the link loaded DebugFile.txt when it was created, so the log grows across runs
        {15, "activity log switch",
         [&] {
             // Logging is on when a first argument is present and not empty, whatever that
             // argument says.
             LogEnabled = !m_arguments.isEmpty() && !m_arguments.front().isEmpty();
             m_link->activityLog().setEnabled(LogEnabled);
         }},
    };
    // The steps run in list order, and the first failure stops the rest.
    for (const StartupStep& step : steps) {
        try {
            step.run();
        } catch (const FieldpostError& e) {
            // Only FieldpostError is wrapped. A failure at step 6, for example, reads "Start-up
            // stopped at step 6 (database connection): " followed by the original message.
            throw FieldpostError(QStringLiteral("Start-up stopped at step %1 (%2): %3")
                                     .arg(step.number)
                                     .arg(QString::fromLatin1(step.what), e.message()));
        }
    }
}

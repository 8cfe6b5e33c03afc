/*
 * Runs the synchronisation with the laboratory once per start. run() checks the Internet and syncs
 * the published settings. It then records the connection and loads the account. Departments,
 * procedures and usage counters are updated only where the stored marks or dates call for it. The
 * version offer follows, and finish() sets the service address, the prices button and any message
 * page. Each step writes its outcome into a CycleReport, which lines() turns into key=value text.
 * When the Internet check fails, run() returns before finish(). When only the settings sync fails,
 * finish() still runs.
 */
#include "sync/StartupCycle.h"

#include "base/Clock.h"
#include "base/DateFormat.h"
#include "base/Prompter.h"
#include "link/RemoteLink.h"
#include "store/PatientAge.h"
#include "store/Settings.h"
#include "sync/AccountInfo.h"
#include "sync/HostIdentity.h"
#include "sync/MessagePage.h"
#include "sync/PriceAccess.h"
#include "sync/ProgramVersion.h"
#include "sync/SyncView.h"

namespace {
// Wraps text in single quotes for the remote SQL script and doubles each quote inside it, so
// O'NEIL becomes 'O''NEIL'. The parameter is taken by value because replace() changes it in place.
QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}
} // namespace

QStringList CycleReport::lines() const
{
    // The departments, procedures and counters strings keep the header's default "current" when
    // their step had nothing to do, or never ran.
    return {QStringLiteral("internet=") + yesNo(internet),
            QStringLiteral("settings=") +
                (settingsSynced ? QStringLiteral("synced") : QStringLiteral("failed")),
            QStringLiteral("settingsStored=%1").arg(settingsStored),
            QStringLiteral("settingsKeptLocal=%1").arg(settingsKeptLocal),
            QStringLiteral("connection=") + yesNo(connectionRecorded),
            QStringLiteral("account=") + yesNo(accountLoaded),
            QStringLiteral("departments=") + departments,
            QStringLiteral("procedures=") + procedures,
            QStringLiteral("proceduresInserted=%1").arg(proceduresInserted),
            QStringLiteral("proceduresSkipped=%1").arg(proceduresSkipped),
            QStringLiteral("counters=") + counters,
            QStringLiteral("forced=") + yesNo(forced),
            QStringLiteral("newVersion=") + newVersion,
            QStringLiteral("messagePage=") + messagePage,
            QStringLiteral("prices=") + yesNo(pricesVisible)};
}

StartupCycle::StartupCycle(const SyncServices& services, SyncView& view, Start start)
    : m_s(services), m_view(view), m_start(std::move(start)),
      m_maintenance(services, view, m_start.reopenDatabase)
{
}

CycleReport StartupCycle::run()
{
    CycleReport report;
    // A workstation number of 0 gives an empty string, so the label ends in a bare dash, as in "Vs
    // <version>-<computer>-".
    const QString number = m_start.workstationNumber ? QString::number(m_start.workstationNumber) : QString();
    const QString versionLabel =
        QStringLiteral("Vs %1-%2-%3").arg(ProgramVersion(), HostIdentity::ComputerName(), number);
    m_view.showStatus(QString());
    report.internet = m_s.link.CheckInternet();
    // With no Internet, the report holds only internet=no. finish() is skipped, so the service
    // address, prices button and message page are left as they were.
    if (!report.internet) {
        m_s.prompter.ShowNotice(QStringLiteral("Check Internet connection"),
                                QStringLiteral("Try later\n") + m_s.link.internetFailure());
        m_view.showDataEntry();
        m_view.hideStatus();
        m_view.setVersionLabel(versionLabel);
        return report;
    }
    m_view.showDataEntry();
    m_view.showStatus(QStringLiteral("Check Server connection..."));
    m_view.setVersionLabel(versionLabel);
    // The host text is taken once here, from the injected clock, and is sent later with the
    // connection record.
    const QString hostText = HostIdentity::hostText(m_s.clock.now());

    const CatalogueUpdates::SettingsResult settings = m_maintenance.updates().SyncSettings();
    report.settingsSynced = settings.ok;
    report.settingsStored = settings.stored;
    report.settingsKeptLocal = settings.keptLocal;
    // A failed settings sync skips the connection record, the account and every update, but
    // finish() still runs.
    if (!settings.ok) {
        m_s.prompter.ShowNotice(QStringLiteral("Check Internet connection port 443"),
                                QStringLiteral("Try later"));
        finish(report);
        return report;
    }
    // The result of the connection record is only reported and does not stop the steps that
    // follow.
    report.connectionRecorded = recordConnection(hostText);
    m_view.showStatus(QStringLiteral("Checking for updates..."));
    report.accountLoaded = AccountInfo::LoadAccountInfo(m_s.link, m_s.settings);
    // The account settings are reread only after a successful load, and only when a callback was
    // supplied.
    if (report.accountLoaded && m_start.reloadAccount)
        m_start.reloadAccount();
    updateMarked(QStringLiteral("DEPTS.VERSION"), QStringLiteral("DEPTS.LOCAL"), report.departments,
                 [this] { return m_maintenance.btUpdateDeptsClick(); });
    // The lambda captures the report by reference, so the inserted and skipped counts are recorded
    // even when the update fails.
    updateMarked(QStringLiteral("PROCEDURES.VERSION"), QStringLiteral("PROCEDURES.LOCAL"), report.procedures,
                 [&] {
                     const CatalogueUpdates::ProceduresResult result = m_maintenance.btUpdateProcsClick();
                     report.proceduresInserted = result.copy.inserted;
                     report.proceduresSkipped = result.copy.skipped;
                     return result.ok;
                 });
    // The counters and the new-version offer are reached only after a successful settings sync.
    updateCounters(report);
    offerNewVersion(report);
    finish(report);
    return report;
}

bool StartupCycle::recordConnection(const QString& hostText)
{
    // With no account literal, no script is sent and the connection counts as not recorded.
    const std::optional<QString> account = m_s.link.accountLiteral();
    if (!account)
        return false;
    const QString computer = HostIdentity::ComputerName();
    const QString number = m_start.workstationNumber ? QString::number(m_start.workstationNumber) : QString();
    // The script inserts a connection row and updates the account row. The computer field is
    // "number|computer|10". The account literal goes in as given, without quoted().
    m_s.link.RemoteScript(
        QStringLiteral(
            "insert into client_conn(account,con_time,computer,wuser) values(%1,current_timestamp,%2,%3);"
            "UPDATE LABACCOUNTS SET VER_DE=%4,LASTCONN=%5,REMOTEHOST=%6 where ACCOUNT=%7")
            .arg(*account, quoted(number + u'|' + computer + QStringLiteral("|10")),
                 quoted(HostIdentity::WindowsUserName()), quoted(ProgramVersion()), quoted(hostText),
                 quoted(computer), *account));
    return m_s.link.RemoteOk();
}

void StartupCycle::updateMarked(const QString& versionKey, const QString& localKey, QString& outcome,
                                const std::function<bool()>& update)
{
    // The published mark is read before the update runs, and that value is the one stored, even if
    // the update changes the settings.
    const QString published = m_s.settings.GetSetting(versionKey);
    // When the published and local marks match and the schema was not upgraded, nothing runs and
    // the outcome stays "current".
    if (published == m_s.settings.GetSetting(localKey) && !m_start.schemaUpgraded)
        return;
    // On failure the local mark is left as it was, so the next start sees a difference and runs
    // the update again.
    if (!update()) {
        outcome = QStringLiteral("failed");
        return;
    }
    m_s.settings.PutSetting(localKey, published);
    outcome = QStringLiteral("updated");
}

void StartupCycle::updateCounters(CycleReport& report)
{
    // A setting that is not a number falls back to 30 days. Blanks are trimmed first, so " 45 "
    // reads as 45.
    bool intervalIsNumber = false;
    int interval = m_s.settings.GetSetting(QStringLiteral("PROCEDURES.UPDATEDAYS"), QStringLiteral("30"))
                       .trimmed()
                       .toInt(&intervalIsNumber);
    if (!intervalIsNumber)
        interval = 30;
    const QString last = m_s.settings.GetSetting(QStringLiteral("PROCEDURES.COUNTER"));
    const QDate today = m_s.clock.today();
    bool labWide = true;
    // A valid last date without a schema upgrade selects the account update, and only when it is
    // due. Anything else selects the lab-wide update. For example, with the last date 01/01, today
    // 02/15 and an interval of 30, daysTo gives 45 > 30, so it is due. Exactly 30 days is not due.
    // The update is also due when no used procedures are counted.
    if (PatientAge::IsValidDateText(last) && !m_start.schemaUpgraded) {
        const bool due = PatientAge::dateOf(last).daysTo(today) > interval ||
                         m_maintenance.updates().CountUsedProcedures() == 0;
        if (!due)
            return;
        labWide = false;
    }
    const bool ok = labWide ? m_maintenance.btUpdateNewAccClick() : m_maintenance.btUpdateOldAccClick();
    // On failure PROCEDURES.COUNTER is not touched, so the same choice is made again at the next
    // start.
    if (!ok) {
        report.counters = QStringLiteral("failed");
        return;
    }
    // Today's date becomes the last date that the next start checks against the interval.
    m_s.settings.PutSetting(QStringLiteral("PROCEDURES.COUNTER"),
                            DateFormat::format(today, QString::fromLatin1(DateFormat::kDate)));
    report.counters = labWide ? QStringLiteral("lab-wide") : QStringLiteral("account");
}

void StartupCycle::offerNewVersion(CycleReport& report)
{
    const QString published = m_s.settings.GetSetting(QStringLiteral("PROGRAM.VERSION"));
    // No offer is made when the published version equals this program's version or when UPDATE.URL
    // is empty.
    if (published == ProgramVersion() || m_s.settings.GetSetting(QStringLiteral("UPDATE.URL")).isEmpty())
        return;
    report.newVersion = published;
    m_view.offerNewVersion(QStringLiteral("Current Version ") + ProgramVersion() +
                           QStringLiteral("\rNew version available ") + published);
}

void StartupCycle::finish(CycleReport& report)
{
    m_view.setServiceAddress(m_s.link.ServiceUrl());
    m_view.hideStatus();
    // Only the exact text "T" counts as forced.
    report.forced = m_s.settings.GetSetting(QStringLiteral("PROCEDURES.FORCED")) == QLatin1String("T");
    // When forced, WebURLDblClick runs instead of saving the edited patient and reopening the
    // database.
    if (report.forced) {
        m_maintenance.WebURLDblClick();
    } else if (m_view.saveEditedPatient() && m_start.reopenDatabase) {
        m_start.reopenDatabase();
    }
    report.pricesVisible = m_s.prices.LoadPriceAccess();
    m_view.showPricesButton(report.pricesVisible);
    const QString page = MessagePage::CurrentMessageUrl(m_s.settings, m_s.clock);
    // A page is opened and reported only when it is non-empty and passes isWebAddress.
    if (!page.isEmpty() && MessagePage::isWebAddress(page)) {
        report.messagePage = page;
        m_view.openBrowserWindow(page);
    }
}

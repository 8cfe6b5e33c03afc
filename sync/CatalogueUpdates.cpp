/*
 * Pulls reference data from the laboratory through RemoteLink and writes it locally through the
 * shared SyncServices. Each method sends one remote query and stops with a false or default result
 * when RemoteOk() fails. Otherwise it walks the answer in the link's MemoryTable. The catalogue
 * and counter updates close tbProcs while they write and reopen it on every path, including
 * exceptions.
 */
#include "sync/CatalogueUpdates.h"

#include "base/Prompter.h"
#include "link/RemoteLink.h"
#include "store/LocalTransaction.h"
#include "store/PatientRecords.h"
#include "store/Settings.h"
#include "sync/LocalSettings.h"
#include "sync/ModifiedProcedures.h"

namespace {
const QString kCatalogueKept = QStringLiteral("Catalogue not updated");
}

CatalogueUpdates::SettingsResult CatalogueUpdates::SyncSettings()
{
    SettingsResult result;
    m_s.link.RemoteQuery(QStringLiteral("SELECT * FROM CONFIG where VARSECTION='WEB'"));
    if (!m_s.link.RemoteOk())
        return result;
    MemoryTable& vt = m_s.link.vt();
    for (bool more = vt.first(); more; more = vt.next()) {
        const QString name = vt.text(QStringLiteral("VARNAME"));
        // a nameless row is no setting; storing it would be refused and end the whole copy
        if (name.trimmed().isEmpty())
            continue;
        // Keys this workstation owns are counted but never overwritten by the laboratory's values.
        if (LocalSettings::isLocalKey(name)) {
            ++result.keptLocal;
            continue;
        }
        m_s.settings.PutSetting(name, vt.text(QStringLiteral("VARVALUE")), vt.text(QStringLiteral("VARINI")));
        ++result.stored;
    }
    // Set whenever the query succeeded, even if every row was skipped.
    result.ok = true;
    return result;
}

bool CatalogueUpdates::UpdateDepartments()
{
    m_s.link.RemoteQuery(QStringLiteral("SELECT DEPTID2,DEPTNAME,PVT_CODE FROM DEPTS "));
    if (!m_s.link.RemoteOk())
        return false;
    MemoryTable& vt = m_s.link.vt();
    LocalTransaction transaction(m_s.db);
    for (bool more = vt.first(); more; more = vt.next()) {
        // Rows without a PVT_CODE are skipped; all updates share one transaction committed after
        // the loop.
        if (vt.text(QStringLiteral("PVT_CODE")).isEmpty())
            continue;
        m_s.db.executeProcedure(QStringLiteral("DEPT_UPDATE"),
                                {vt.text(QStringLiteral("DEPTID2")), vt.text(QStringLiteral("DEPTNAME")),
                                 vt.text(QStringLiteral("PVT_CODE"))});
    }
    transaction.commit();
    return true;
}

CatalogueUpdates::ProceduresResult CatalogueUpdates::UpdateProcedures()
{
    ProceduresResult result;
    m_s.link.RemoteQuery(QStringLiteral("SELECT * FROM WEB_PROCEDURES"));
    if (!m_s.link.RemoteOk())
        return result;
    MemoryTable& vt = m_s.link.vt();
    // Copying an empty answer would delete the whole local catalogue.
    if (vt.isEmpty()) {
        m_s.prompter.ShowNotice(kCatalogueKept, QStringLiteral("The laboratory sent an empty catalogue; this "
                                                               "workstation keeps its catalogue."));
        return result;
    }
    // tbProcs stays closed while PROCEDURES is replaced and is reopened whether the copy returns
    // or throws.
    m_s.records.tbProcs.Close();
    try {
        result.copy = CatalogueCopy::replaceCatalogue(m_s.db, vt, m_progress);
    } catch (...) {
        m_s.records.tbProcs.Open();
        throw;
    }
    m_s.records.tbProcs.Open();
    if (result.copy.inserted == 0) {
        m_s.prompter.ShowNotice(kCatalogueKept,
                                QStringLiteral("This workstation refused all %1 procedures the "
                                               "laboratory sent; it keeps its catalogue.")
                                    .arg(result.copy.skipped));
        return result;
    }
    // Reached only after a copy that inserted rows, with the catalogue answer and the stored
    // PROCEDURES.VERSION value.
    ModifiedProcedures::update(m_s.folder.filePath(QStringLiteral("MODIFIED_PROCEDURES.XML")), vt,
                               m_s.settings.GetSetting(QStringLiteral("PROCEDURES.VERSION")));
    result.ok = true;
    return result;
}

bool CatalogueUpdates::UpdateUsageCounters(bool labWide)
{
    QString sql;
    if (labWide) {
        sql = QStringLiteral(
            "select genericcode, count(genericcode) as pcount from PATFILEDAILY where (wdate between "
            "(current_date-90) and current_date) group by GENERICCODE order by pcount");
    } else {
        const std::optional<QString> account = m_s.link.accountLiteral();
        // Without an account literal no per-account query is sent.
        if (!account)
            return false;
        sql = QStringLiteral(
                  "select genericcode, count(genericcode) as pcount from PATFILEDAILY where (ACCOUNT=%1) and "
                  "(wdate between (current_date-90) and current_date) group by GENERICCODE")
                  .arg(*account);
    }
    m_s.link.RemoteQuery(sql);
    if (!m_s.link.RemoteOk())
        return false;
    MemoryTable& vt = m_s.link.vt();
    m_s.records.tbProcs.Close();
    try {
        const int total = vt.rowCount();
        LocalTransaction transaction(m_s.db);
        // Counters are cleared only when counts arrived, so an empty answer keeps the old ones.
        if (total > 0)
            m_s.db.executeProcedure(QStringLiteral("PROCEDURES_CLEAR_COUNTER"), {});
        int done = 0;
        for (bool more = vt.first(); more; more = vt.next()) {
            m_s.db.executeProcedure(
                QStringLiteral("PROCEDURES_UPDATE_COUNTER"),
                {vt.text(QStringLiteral("GENERICCODE")), vt.integer(QStringLiteral("PCOUNT"))});
            // Progress comes every 250 rows; unlike CatalogueCopy, no final call follows the loop.
            if (m_progress && ++done % 250 == 0)
                m_progress(done, total);
        }
        transaction.commit();
        // The counts are saved to procs.xml only after the commit has returned.
        vt.saveToFile(m_s.folder.filePath(QStringLiteral("procs.xml")));
    } catch (...) {
        m_s.records.tbProcs.Open();
        throw;
    }
    m_s.records.tbProcs.Open();
    return true;
}

int CatalogueUpdates::CountUsedProcedures()
{
    return m_s.db.scalar(QStringLiteral("select count(genericcode) as N from PROCEDURES where COUNTER>0"))
        .toInt();
}

QString CatalogueUpdates::FindProcedureCode(const QString& code)
{
    const QVariant found =
        m_s.db.scalar(QStringLiteral("Select genericcode from procedures where genericcode=?"), {code});
    // An invalid QVariant means no row matched, giving an empty string.
    return found.isValid() ? found.toString() : QString();
}

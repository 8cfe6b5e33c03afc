/*
 * Runs one import over a folder. A folder that may not be used is refused before anything is
 * touched. For each entry that is a regular file within the size limit, the file is archived,
 * parsed as HL7 or as delimited lines, validated, and stored as a patient under one database
 * transaction, then removed from the inbox. Every outcome is counted in ImportRunResult and
 * written to the log. ImportOrderFiles sets m_today and m_maxFileSize and opens the ledger before
 * the first entry, which importEntry and importFile rely on; the catalogue, ledger and store all
 * share the same database.
 */
#include "import/orders/OrderImportRun.h"

#include "base/AnsiText.h"
#include "base/Clock.h"
#include "base/CommaText.h"
#include "base/Errors.h"
#include "base/ProgramFolder.h"
#include "base/StopRequest.h"
#include "import/hl7/THL7.h"
#include "import/orders/DelimitedOrderImport.h"
#include "import/orders/Hl7OrderImport.h"
#include "import/orders/ImportFolder.h"
#include "import/orders/InboxEntry.h"
#include "import/orders/OrderArchive.h"
#include "store/LocalTransaction.h"
#include "store/PatientRecords.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
QString archiveFolderOf(const ProgramFolder& folder)
{
    return folder.path() + QLatin1String("import/orders/");
}

void removeFromInbox(const QString& path)
{
    // A file that is already gone (ENOENT) counts as removed; any other unlink failure throws.
    if (::unlink(path.toLocal8Bit().constData()) != 0 && errno != ENOENT)
        throw FieldpostError(QStringLiteral("Cannot remove %1 from the import folder: %2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}
} // namespace

// Members initialise in declaration order, so m_ledger exists before m_store takes a reference to
// it.
OrderImportRun::OrderImportRun(ImportServices services)
    : m_services(std::move(services)), m_catalogue(m_services.db), m_ledger(m_services.db),
      m_store(m_services.db, m_services.records, m_ledger, m_services.account)
{
}

QString OrderImportRun::importFolder() const
{
    return m_services.settings.GetSetting(QStringLiteral("IMPORT.DIR"));
}

qint64 OrderImportRun::maxFileSize() const
{
    bool ok = false;
    const qint64 limit =
        m_services.settings.GetSetting(QString::fromLatin1(kMaxFileSizeSetting)).trimmed().toLongLong(&ok);
    // An empty, non-numeric, zero or negative setting falls back to the default: "abc" or "0"
    // gives 4194304 bytes.
    return ok && limit > 0 ? limit : kDefaultMaxFileSize;
}

ImportRunResult OrderImportRun::ImportOrderFiles(const QString& folder, bool autoPrint,
                                                 const std::function<void(int, int)>& progress)
{
    m_log.clear();
    ImportRunResult result;
    // A refused folder returns with every count at zero; only the refusal is logged.
    result.refusal =
        ImportFolder::refusal(folder, m_services.folder.path(), archiveFolderOf(m_services.folder));
    if (!result.refusal.isEmpty()) {
        m_log.AppendImportLog(QStringLiteral("ERROR ") + result.refusal);
        return result;
    }
    // The date is read once, so every file of the run uses the same day for the ledger check and
    // the store.
    m_today = m_services.clock.today();
    m_maxFileSize = maxFileSize();
    // Codes found in an earlier run are asked of the database again.
    m_catalogue.forgetFound();
    m_ledger.open(m_today);
    const QStringList entries = ImportFolder::ListFolderEntries(folder);
    m_log.AppendImportLog(QStringLiteral("Files to Import : ") + CommaText::write(entries));
    m_log.AppendImportLog(QStringLiteral(" "));
    m_log.AppendImportLog(QStringLiteral(" "));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // between two files nothing is half stored; the rest wait for the next run
        StopRequest::check();
        importEntry(folder, entries[i], autoPrint, result);
        m_log.AppendImportLog(QStringLiteral(" "));
        if (progress)
            progress(int(i + 1), int(entries.size()));
    }
    // The patient table is reopened and procedures are refreshed only after the loop finishes; a
    // refused folder returns before this point.
    m_services.records.tbPats.Close();
    m_services.records.tbPats.Open();
    m_services.records.RefreshPatientProcedures();
    return result;
}

void OrderImportRun::importEntry(const QString& folder, const QString& name, bool autoPrint,
                                 ImportRunResult& result)
{
    const QString path = QDir(folder).filePath(name);
    try {
        // The limit is copied so the log reports the same limit the read was checked against.
        const qint64 limit = m_maxFileSize;
        const InboxEntry entry = InboxEntry::read(path, limit);
        switch (entry.kind) {
        case InboxEntry::Kind::File:
            importFile(path, entry.content, autoPrint, result);
            return;
        case InboxEntry::Kind::Folder:
        // Folders and entries that vanished are neither counted nor logged.
        case InboxEntry::Kind::Gone:
            return;
        case InboxEntry::Kind::NotRegular:
            m_log.AppendImportLog(QStringLiteral("Skipped, not a regular file: ") + path);
            return;
        case InboxEntry::Kind::TooLarge:
            // A file that is too large counts as failed, so completed() is false and the file is
            // left in place.
            ++result.failed;
            m_log.AppendImportLog(
                QStringLiteral("ERROR %1 is too large for an order (%2 bytes, at most %3; setting "
                               "%4). It stays in the import folder.")
                    .arg(path)
                    .arg(entry.size)
                    .arg(limit)
                    .arg(QString::fromLatin1(kMaxFileSizeSetting)));
            return;
        case InboxEntry::Kind::BeingWritten:
            ++result.deferred;
            m_log.AppendImportLog(QStringLiteral("Still being written, left for the next run: ") + path);
            return;
        }
    } catch (const FieldpostError& e) {
        // One entry's error does not end the run; it counts as failed and the loop moves on.
        ++result.failed;
        m_log.AppendImportLog(QStringLiteral("ERROR ") + e.message());
    }
}

void OrderImportRun::importFile(const QString& path, const QByteArray& content, bool autoPrint,
                                ImportRunResult& result)
{
    // The digest is taken over the raw bytes before any decoding, so the ledger matches
    // byte-identical files.
    const QByteArray digest = ImportLedger::digestOf(content);
    const QString name = QFileInfo(path).fileName();
    OrderArchive archive(archiveFolderOf(m_services.folder));
    // one transaction per file, from the digest check to the patient's commit: the reads go
    // with it, so a file costs the engine one transaction instead of one per statement
    LocalTransaction transaction(m_services.db);
    // The ledger already holds this file for the day, which means a crash came after its commit;
    // it is archived again (the earlier copy moves aside) and removed without being read.
    if (m_ledger.isImported(digest, m_today)) {
        archive.archive(name, content, m_services.clock.now());
        removeFromInbox(path);
        ++result.duplicates;
        m_log.AppendImportLog(QStringLiteral("Already imported, archived: ") + path);
        return;
    }
    // the inbox copy goes only once the order is stored or rejected, so a crash loses nothing
    const QString archived = archive.archive(name, content, m_services.clock.now());
    std::optional<ImportedPatient> patient;
    int labId = 0;
    try {
        m_log.AppendImportLog(QStringLiteral("Reading File :") + path);
        patient = readOrder(content);
        // readOrder returns none for a rejected file: nothing is committed, yet the file is still
        // removed from the inbox and its archived copy kept.
        if (patient) {
            labId = m_store.store(*patient, digest, m_today);
            transaction.commit();
        }
    } catch (const FieldpostError& e) {
        // The inbox file is left in place so the next run tries it again, and the archived copy is
        // deleted so the archive holds only files that were handled.
        transaction.rollback();
        QFile::remove(archived);
        ++result.failed;
        m_log.AppendImportLog(
            QStringLiteral("ERROR %1: %2. Nothing of it was stored; it stays in the import folder.")
                .arg(path, e.message()));
        return;
    }
    if (patient) {
        ++result.imported;
        m_log.AppendImportLog(QStringLiteral("Patient imported : ") + patient->PNAME + u' ' + patient->PLAST);
    } else {
        ++result.rejected;
    }
    removeFromInbox(path);
    // Labels print only after the file has left the inbox, so a printing error cannot cause the
    // order to be imported twice.
    if (patient && autoPrint)
        printLabels(labId, *patient);
}

std::optional<ImportedPatient> OrderImportRun::readOrder(const QByteArray& content)
{
    THL7& hl7 = m_services.hl7;
    // HL7 is tried first; content that does not load as HL7 is read as delimited lines, each line
    // decoded on its own.
    hl7.LoadMessage(AnsiText::decode(content), false);
    std::optional<ImportedPatient> patient;
    if (hl7.isLoaded()) {
        patient = Hl7OrderImport(m_services.rules, m_catalogue, m_log, m_today).read(hl7);
    } else {
        QStringList lines;
        for (const QByteArray& line : OrderArchive::lines(content))
            lines.append(AnsiText::decode(line));
        patient = DelimitedOrderImport(m_services.rules, m_catalogue, m_log).read(lines);
    }
    if (patient) {
        // A non-empty misfit from the store turns a parsed patient into a rejection, and the
        // reason is logged.
        const QString misfit = m_store.misfit(*patient);
        if (!misfit.isEmpty()) {
            m_log.AppendImportLog(misfit);
            return std::nullopt;
        }
    }
    return patient;
}

void OrderImportRun::printLabels(int labId, const ImportedPatient& patient)
{
    Dataset& patients = m_services.records.tbPats;
    try {
        // The table is reopened before Locate, which searches by the LABID the store returned; if
        // no row is found, nothing prints.
        patients.Close();
        patients.Open();
        if (patients.Locate(QStringLiteral("LABID"), labId))
            m_services.printPatientLabels();
    } catch (const FieldpostError& e) {
        m_log.AppendImportLog(QStringLiteral("ERROR labels not printed for %1 %2: %3")
                                  .arg(patient.PNAME, patient.PLAST, e.message()));
    }
}

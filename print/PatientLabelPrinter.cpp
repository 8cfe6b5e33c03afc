/*
 * Prints a patient's barcode labels, one per container group read from GET_BARCODES for the
 * patient in m_records. readGroups loads every group up front. labelGroups then builds one label
 * per group, or one per chosen procedure when the group's identifiers contain "RE,", and hands
 * each finished label to a callback that either prints it or collects its stream. buildGroupLabel
 * reads LabelSettings again for every label and places the storage code, account, patient details,
 * numbered procedures and barcode.
 */
#include "print/PatientLabelPrinter.h"

#include "base/CommaText.h"
#include "print/LabelSettings.h"
#include "print/TZUZuzov.h"
#include "store/Account.h"
#include "store/Database.h"
#include "store/PatientRecords.h"

#include <QSqlQuery>

namespace {

const QString kGroupsOfPatient = QStringLiteral("SELECT * FROM GET_BARCODES(?)");
// Same rows restricted to one department code, passed as the second bound value.
const QString kGroupsOfDepartment = QStringLiteral("SELECT * FROM GET_BARCODES(?) WHERE PVT_CODE=?");

// Departments whose identifier ends in "RE" need one container, so one label, per procedure.
const QString kOneLabelPerProcedure = QStringLiteral("RE,");

} // namespace

PatientLabelPrinter::PatientLabelPrinter(TZUZuzov& driver, Database& db, const Settings& settings,
                                         PatientRecords& records, const Account& account)
    : m_driver(driver), m_db(db), m_settings(settings), m_records(records), m_account(account)
{
}

int PatientLabelPrinter::PrintPatientLabels()
{
    // Every procedure item of a split group is wanted; returns how many labels were printed.
    const QList<Group> groups = readGroups(kGroupsOfPatient, {m_records.tbPats.field("PAT_IDX").toInt()});
    return labelGroups(
        groups, [](const QString&) { return true; }, [this] { m_driver.PrintLabel(); });
}

QStringList PatientLabelPrinter::PatientLabelStreams()
{
    QStringList streams;
    const QList<Group> groups = readGroups(kGroupsOfPatient, {m_records.tbPats.field("PAT_IDX").toInt()});
    // Builds the same labels as PrintPatientLabels but collects each label's stream instead of
    // printing it.
    labelGroups(
        groups, [](const QString&) { return true; }, [&] { streams << m_driver.LabelStream(); });
    return streams;
}

int PatientLabelPrinter::PrintProcedureLabels()
{
    const Dataset& procedures = m_records.tbPatProcs;
    // With no current procedure row, nothing is queried and no label is made.
    if (procedures.isEmpty())
        return 0;
    const QString description = procedures.text("DESCRIPTION");
    const QList<Group> groups = readGroups(
        kGroupsOfDepartment, {m_records.tbPats.field("PAT_IDX").toInt(), procedures.text("PVT_CODE")});
    // In a split group, only items that are non-empty and appear within the current procedure's
    // description get a label; for example, item "CBC" matches "CBC WITH DIFF". A group that is
    // not split still gets its one label of all procedures.
    return labelGroups(
        groups, [&](const QString& item) { return !item.isEmpty() && description.contains(item); },
        [this] { m_driver.PrintLabel(); });
}

void PatientLabelPrinter::PrintGroupLabel(const QString& departmentCode, const QString& storageCode,
                                          const QString& procedureList, const QString& remoteLabId)
{
    buildGroupLabel(departmentCode, storageCode, procedureList, remoteLabId);
    m_driver.PrintLabel();
}

// All groups are read before the first label, so no cursor stays open while labels print.
QList<PatientLabelPrinter::Group> PatientLabelPrinter::readGroups(const QString& sql,
                                                                  const QVariantList& values)
{
    QList<Group> groups;
    QSqlQuery query = m_db.exec(sql, values);
    while (query.next()) {
        // The four columns are copied in the order the Group members are initialised, and a null
        // column becomes an empty string.
        groups.append({query.value(QStringLiteral("PVT_CODE")).toString(),
                       query.value(QStringLiteral("STEMP")).toString(),
                       query.value(QStringLiteral("PROCS")).toString(),
                       query.value(QStringLiteral("DEPTNAME")).toString()});
    }
    return groups;
}

int PatientLabelPrinter::labelGroups(const QList<Group>& groups, const ItemFilter& wanted,
                                     const LabelSink& deliver)
{
    // Read once and used on every label of this run.
    const QString remoteLabId = patientValue("RLABID");
    int built = 0;
    const auto label = [&](const Group& group, const QString& procedures) {
        buildGroupLabel(group.departmentCode, group.storageCode, procedures, remoteLabId);
        deliver();
        ++built;
    };
    for (const Group& group : groups) {
        // Groups without the marker get one label listing all their procedures.
        if (!group.departmentIds.contains(kOneLabelPerProcedure)) {
            label(group, group.procedures);
            continue;
        }
        for (const QString& item : CommaText::read(group.procedures)) {
            if (wanted(item))
                label(group, CommaText::quoted(item) + u',');
        }
    }
    return built;
}

void PatientLabelPrinter::buildGroupLabel(const QString& departmentCode, const QString& storageCode,
                                          const QString& procedureList, const QString& remoteLabId)
{
    // A malformed margin or size throws here, before anything is sent to the driver for this
    // label.
    const LabelSettings label = LabelSettings::read(m_settings);
    label.startLabel(m_driver);
    const int x = label.textMargin;

    // FontSize is set before the AddText calls it should apply to: 10 for the first line, 7 for
    // the patient lines, 6 for the procedures.
    m_driver.FontSize = 10;
    m_driver.AddText(x, 18, u'[' + storageCode + QStringLiteral("] ") + m_account.name);
    m_driver.FontSize = 7;
    m_driver.AddText(x, 123, patientValue("patname"));
    m_driver.AddText(x, 143,
                     QStringLiteral("ExLID:%1/Rec:%2").arg(patientValue("EXLABID"), patientValue("SS")));
    m_driver.AddText(x, 162,
                     QStringLiteral("%1-%2-%3 Sex:%4 Age:%5")
                         .arg(m_account.number, remoteLabId.toLower(), departmentCode, patientValue("SEX"),
                              patientValue("AGE") + patientValue("AGEU")));
    m_driver.FontSize = 6;
    const QStringList items = CommaText::read(procedureList);
    // Procedure lines run down from 180 in steps of 12 and are numbered from 1, so the third item
    // is written as "(3)..." at 204.
    for (int i = 0; i < items.size(); ++i)
        m_driver.AddText(x, 180 + 12 * i, QStringLiteral("(%1)%2").arg(i + 1).arg(items[i]));
    // The barcode holds the remote lab id as stored followed by the department code, while the
    // text line above shows the id in lower case.
    m_driver.AddBarcode(label.barcodeMargin, 40, remoteLabId + departmentCode);
}

QString PatientLabelPrinter::patientValue(const char* column) const
{
    // Reads the column from the current row of tbPats.
    return m_records.tbPats.text(QLatin1String(column));
}

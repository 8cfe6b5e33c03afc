/*
 * Carries out the procedure commands for the current patient of TDM. openChecklist saves the
 * patient and loads the checklist, and addSelected attaches codes through PROCEDURES_ADD. The
 * three print methods run TDM's label printers through printLabels, which turns a FieldpostError
 * into a notice.
 */
#include "workstation/ProcedureSelection.h"

#include "base/Errors.h"
#include "workstation/TDM.h"

ProcedureSelection::ProcedureSelection(TDM& dm) : m_dm(dm) {}

std::optional<QList<ProcedureChecklist::Item>> ProcedureSelection::openChecklist(bool byDescription)
{
    PatientRecords& records = m_dm.records();
    // The patient is saved before the demographics check, so the check sees the values just
    // entered.
    records.SavePatient();
    // The sort choice is stored even when the checklist is then refused.
    m_dm.settings().PutSetting(QStringLiteral("PROCEDURES.SORT"),
                               byDescription ? QStringLiteral("T") : QStringLiteral("F"));
    if (!records.DemographicsComplete()) {
        m_dm.prompter().ShowNotice(QStringLiteral("Incomplete Demographics Information"),
                                   QStringLiteral("Check Name, Birth Date or Age"));
        return std::nullopt;
    }
    return ProcedureChecklist::load(m_dm.database(), byDescription);
}

bool ProcedureSelection::addSelected(const QStringList& codes)
{
    PatientRecords& records = m_dm.records();
    records.RefreshPatientProcedures();
    // Counted before any addition, to tell whether these are the patient's first procedures.
    const bool hadNone = records.tbPatProcs.recordCount() == 0;
    const QVariant patient = records.tbPats.field(QStringLiteral("PAT_IDX"));
    bool allAdded = true;
    try {
        for (const QString& code : codes)
            m_dm.database().executeProcedure(QStringLiteral("PROCEDURES_ADD"), {patient, code});
    } catch (const FieldpostError& e) {
        allAdded = false;
        m_dm.prompter().ShowNotice(QStringLiteral("Procedures Not Added"), e.message());
    }
    // Refreshed even after a failure, so the records show the codes attached before it.
    records.RefreshPatientProcedures();
    // labels for a set that failed half-way would have to be printed again once it is complete
    if (hadNone && allAdded && !codes.isEmpty())
        printAll();
    return allAdded;
}

template <typename Print> void ProcedureSelection::printLabels(Print print)
{
    // Only FieldpostError is caught; any other exception passes to the caller.
    try {
        print();
    } catch (const FieldpostError& e) {
        m_dm.prompter().ShowNotice(QStringLiteral("Labels Not Printed"), e.message());
    }
}

void ProcedureSelection::printAll()
{
    printLabels([this] { m_dm.PrintPatientLabels(); });
}

void ProcedureSelection::printOne()
{
    printLabels([this] { m_dm.PrintProcedureLabels(); });
}

void ProcedureSelection::printSampleBags()
{
    printLabels([this] { m_dm.PrintSampleBags(); });
}

#pragma once

#include "store/Dataset.h"
#include "store/ParameterGrid.h"
#include "store/PatientWriter.h"

#include <QDate>

class Clock;
class InsurerList;
class Prompter;
class Settings;

// The current order list: the patients (tbPats, its cursor on the current patient), the
// current patient's procedures (tbPatProcs) and the catalogue (tbProcs), with the rules that
// give new patients their numbers and keep the three in step.
class PatientRecords
{
public:
    struct LabNumbers
    {
        int index = 0;
        int LABID = 0;
        int PAT_IDX = 0;
        QString RLABID;
    };

    PatientRecords(Database& db, Settings& settings, const InsurerList& insurers, Prompter& prompter,
                   const Clock& clock, std::function<int()> workstationNumber);

    // Opens the patient list on the first patient, its procedures and the catalogue.
    void open();
    void close();

    Dataset tbPats;
    Dataset tbPatProcs;
    Dataset tbProcs;
    ParameterGrid& Params() { return m_params; }

    // Width of the order document's PROCS column: a patient's codes, each followed by "|".
    static constexpr int kProcedureCodesWidth = 400;

    LabNumbers AllocateLabNumbers();
    // For callers that allocate many numbers in one action and read the workstation's number once.
    LabNumbers AllocateLabNumbers(int workstationNumber);
    int WorkstationNumber() const { return m_workstationNumber(); }
    // Refuses with a notice, attaching nothing, on incomplete demographics or when the code
    // would not fit the patient's procedure codes in the order document.
    void AddProcedure(const QString& code);
    // "ALL" removes every procedure of the patient; anything else the current row of tbPatProcs.
    void DeleteProcedure(const QString& code = QString());
    void SavePatient();
    void ClearList();
    bool DemographicsComplete() const;
    void RefreshPatientProcedures();
    // 0: by description, 1: by usage counter, 2: by code.
    void SortCatalogue(int order);
    QString CollectionItemsText(const QString& collectionTimes);
    // Whether the catalogue holds the code.
    bool procedureExists(const QString& code);

    // The birth date of the current patient from its text, with the age it gives; refuses a
    // text that is not a valid mm/dd/yyyy date.
    void setBirthDate(const QString& text);

private:
    void tbPatsNewRecord();
    void tbPatsBeforePost();
    void dsPatsDataChange();

    Database& m_db;
    Settings& m_settings;
    const InsurerList& m_insurers;
    Prompter& m_prompter;
    const Clock& m_clock;
    std::function<int()> m_workstationNumber;
    PatientWriter m_patientWriter;
    ParameterGrid m_params;
};

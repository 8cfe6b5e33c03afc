#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

struct Account;
class Database;
class PatientRecords;
class Settings;
class TZUZuzov;

// The specimen labels of the current patient: one label per group of ordered procedures that
// share a department code and a storage code, and one label per procedure in groups of the
// departments that need a container each (an identifier ending in "RE").
//
// Printing errors are not caught: the first label that fails ends the run, and labels already
// sent stay printed.
class PatientLabelPrinter
{
public:
    PatientLabelPrinter(TZUZuzov& driver, Database& db, const Settings& settings, PatientRecords& records,
                        const Account& account);

    // All labels of the current patient; nothing when the patient has no procedures. Returns the
    // number of labels sent.
    int PrintPatientLabels();
    // The labels of the department of the current procedure row: in a one-per-procedure group only
    // that procedure's label. Nothing when the patient has no procedure rows. Returns the number
    // of labels sent.
    int PrintProcedureLabels();
    // One label of the current patient for a group of procedures, given as comma text.
    void PrintGroupLabel(const QString& departmentCode, const QString& storageCode,
                         const QString& procedureList, const QString& remoteLabId);

    // The command streams PrintPatientLabels would send, in order, without printing them.
    QStringList PatientLabelStreams();

private:
    struct Group
    {
        QString departmentCode;
        QString storageCode;
        QString procedures;
        QString departmentIds;
    };
    using LabelSink = std::function<void()>;
    // Which procedures of a one-per-procedure group get their label.
    using ItemFilter = std::function<bool(const QString& item)>;

    QList<Group> readGroups(const QString& sql, const QVariantList& values);
    // Builds the label of every group (or every wanted procedure), handing each to deliver; returns
    // how many were built.
    int labelGroups(const QList<Group>& groups, const ItemFilter& wanted, const LabelSink& deliver);
    void buildGroupLabel(const QString& departmentCode, const QString& storageCode,
                         const QString& procedureList, const QString& remoteLabId);
    QString patientValue(const char* column) const;

    TZUZuzov& m_driver;
    Database& m_db;
    const Settings& m_settings;
    PatientRecords& m_records;
    const Account& m_account;
};

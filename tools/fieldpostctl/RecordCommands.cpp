/*
 * Commands that change the workstation's own records: adding a patient from options, clearing the
 * patient list, and running an SQL script file on the database. add-patient parses its options
 * into PatientArguments and checks every procedure code before anything is written. It then
 * appends and saves the patient row and attaches the procedures one at a time. It spots a failed
 * procedure by watching the notice log.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "base/NoticeLog.h"
#include "store/ScriptRunner.h"
#include "workstation/TDM.h"

#include <QFile>
#include <QHash>

namespace {
const QString kAddPatientUsage = QStringLiteral(
    "add-patient --last L --first F [--bdate mm/dd/yyyy] [--sex S] [--physician D] [--exlabid X] "
    "[--phone P] [--ins CODE] [--proc CODE]...");

// fields is keyed by PATFILE column and holds upper-cased values; the birth date is kept apart
// because it goes through setBirthDate; procedures keep their order, duplicates included.
struct PatientArguments
{
    QHash<QString, QString> fields;
    QString birthDate;
    QStringList procedures;
};

PatientArguments parsePatientArguments(const QStringList& args)
{
    // option -> PATFILE column
    static const QHash<QString, QString> columns = {
        {"--last", "PLAST"},      {"--first", "PNAME"}, {"--sex", "SEX"},  {"--physician", "PHYSICIAN"},
        {"--exlabid", "EXLABID"}, {"--phone", "SS"},    {"--ins", "INSID"}};
    PatientArguments parsed;
    // Options are read in pairs: "--last Doe --proc A --proc B" gives PLAST=DOE and procedures [A,
    // B]. A value that begins with "--" is taken as a value, not as an option.
    for (int i = 0; i < args.size(); i += 2) {
        const QString& option = args[i];
        if (i + 1 >= args.size())
            throw FieldpostError(
                QStringLiteral("%1 needs a value; usage: fieldpostctl %2").arg(option, kAddPatientUsage));
        const QString& value = args[i + 1];
        if (option == QLatin1String("--proc"))
            parsed.procedures.append(value);
        else if (option == QLatin1String("--bdate"))
            parsed.birthDate = value;
        else if (columns.contains(option))
            parsed.fields.insert(columns.value(option), value.toUpper());
        else
            throw FieldpostError(
                QStringLiteral("unknown option %1; usage: fieldpostctl %2").arg(option, kAddPatientUsage));
    }
    if (!parsed.fields.contains("PLAST") || !parsed.fields.contains("PNAME"))
        throw FieldpostError(
            QStringLiteral("--last and --first are required; usage: fieldpostctl %1").arg(kAddPatientUsage));
    return parsed;
}

// The same steps as the demographics page: new patient, fields, age from the birth date, save,
// then each procedure.
int addPatient(CommandContext& context)
{
    const PatientArguments patient = parsePatientArguments(context.args());
    TDM& dm = context.workstation();
    PatientRecords& records = dm.records();
    // Every code is checked before Append, so an unknown code leaves the table untouched.
    for (const QString& code : patient.procedures) {
        if (!records.procedureExists(code))
            throw FieldpostError(QStringLiteral("Procedure NOT FOUND: %1 (nothing was saved)").arg(code));
    }
    // Append opens a new row on tbPats. If setting a field or saving throws FieldpostError, Cancel
    // drops that row before the error is passed on; other exception types are not caught here.
    records.tbPats.Append();
    try {
        for (auto it = patient.fields.cbegin(); it != patient.fields.cend(); ++it)
            records.tbPats.setField(it.key(), it.value());
        if (!patient.birthDate.isEmpty())
            records.setBirthDate(patient.birthDate);
        records.SavePatient();
    } catch (const FieldpostError&) {
        records.tbPats.Cancel();
        throw;
    }
    // AddProcedure reports a failure through the notice log rather than through a return value, so
    // any notice added after this count marks the current code as failed.
    const qsizetype noticesBefore = context.notices().lines().size();
    for (const QString& code : patient.procedures) {
        records.AddProcedure(code);
        if (context.notices().lines().size() > noticesBefore)
            throw FieldpostError(
                QStringLiteral("%1 (the patient was saved; %2 and the codes after it were not "
                               "attached)")
                    .arg(context.notices().lastNotice(), code));
    }
    // The printed columns are read from the saved row, so they show what the records code set,
    // such as LABID and AGE, rather than anything taken from the options.
    const Dataset& pats = records.tbPats;
    context.out() << "LABID=" << pats.text("LABID") << " RLABID=" << pats.text("RLABID")
                  << " AGE=" << pats.text("AGE") << " AGEU=" << pats.text("AGEU")
                  << " PAYERID=" << pats.text("PAYERID") << Qt::endl;
    return 0;
}

int clearList(CommandContext& context)
{
    context.workstation().records().ClearList();
    return 0;
}

// For installers and the demo: runs an SQL script (SET TERM and COMMIT understood) on the
// workstation's database.
int runScript(CommandContext& context)
{
    const QString path = context.arg(0, QStringLiteral("script FILE.sql"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FieldpostError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // The whole file is read at once and decoded as UTF-8; the path goes to the runner along with
    // the text.
    ScriptRunner(context.workstation().database()).run(QString::fromUtf8(file.readAll()), path);
    return 0;
}
} // namespace

QList<Command> recordCommands()
{
    return {
        {QStringLiteral("add-patient"), kAddPatientUsage, addPatient},
        {QStringLiteral("clear-list"), QStringLiteral("clear-list"), clearList},
        {QStringLiteral("script"), QStringLiteral("script FILE.sql"), runScript},
    };
}

/*
 * Holds the order list's three datasets and the rules that tie them together. The constructor
 * hooks tbPats so that a new patient gets freshly allocated lab numbers, a post writes back
 * parameters, trimmed names and payer, and every data change reloads the parameter grid and the
 * patient's procedures. Patient rows reach PATFILE through PatientWriter, while procedures are
 * added and removed by stored procedures. Each action here that changes the patient or its
 * procedures ends with RefreshPatientProcedures, so tbPatProcs is re-read for the current PAT_IDX.
 */
#include "store/PatientRecords.h"

#include "base/Clock.h"
#include "base/DateFormat.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "store/Database.h"
#include "store/InsurerList.h"
#include "store/PatientAge.h"
#include "store/RecordTexts.h"
#include "store/RemoteLabId.h"
#include "store/Settings.h"

namespace {
// Each order maps to one ORDER BY over v_procedures; any other number throws.
QString catalogueStatement(int order)
{
    switch (order) {
    case 0:
        return QStringLiteral("select * from v_procedures order by description ASC");
    case 1:
        return QStringLiteral("select * from v_procedures order by counter desc");
    case 2:
        return QStringLiteral("select * from v_procedures order by GenericCode");
    }
    throw FieldpostError(QStringLiteral("There is no catalogue order %1 (0, 1 or 2).").arg(order));
}
} // namespace

PatientRecords::PatientRecords(Database& db, Settings& settings, const InsurerList& insurers,
                               Prompter& prompter, const Clock& clock, std::function<int()> workstationNumber)
    : tbPats(db, QStringLiteral("select * from patfile order by LABID")),
      tbPatProcs(db, QStringLiteral("select * from v_DAILY where PAT_IDX=:PAT_IDX order by DEPTNAME")),
      tbProcs(db, QStringLiteral("select * from v_procedures order by description")), m_db(db),
      m_settings(settings), m_insurers(insurers), m_prompter(prompter), m_clock(clock),
      m_workstationNumber(std::move(workstationNumber)), m_patientWriter(db)
{
    tbPats.setWriter(&m_patientWriter);
    tbPats.onNewRecord = [this] { tbPatsNewRecord(); };
    tbPats.onBeforePost = [this] { tbPatsBeforePost(); };
    // The calculated patname column joins the names as "PLAST, PNAME".
    tbPats.addCalculatedColumn(QStringLiteral("patname"), [](const auto& column) {
        return QVariant(column(QStringLiteral("PLAST")).toString() + QLatin1String(", ") +
                        column(QStringLiteral("PNAME")).toString());
    });
    // The text argument of the signal is ignored: any data change reloads the grid and the
    // procedures.
    QObject::connect(&tbPats, &Dataset::dataChange, [this](const QString&) { dsPatsDataChange(); });
}

void PatientRecords::open()
{
    // tbPats opens first because RefreshPatientProcedures reads its current PAT_IDX.
    tbPats.Open();
    RefreshPatientProcedures();
    tbProcs.Open();
}

void PatientRecords::close()
{
    tbPats.Close();
    tbPatProcs.Close();
    tbProcs.Close();
}

PatientRecords::LabNumbers PatientRecords::AllocateLabNumbers()
{
    return AllocateLabNumbers(m_workstationNumber());
}

PatientRecords::LabNumbers PatientRecords::AllocateLabNumbers(int workstationNumber)
{
    LabNumbers numbers;
    // One index from GET_NEXT_IDX serves as index, LABID and PAT_IDX alike. RLABID packs it with
    // the workstation and today's date, is cut to 15 characters, and is stored as the LAST.LABID
    // setting.
    numbers.index = m_db.scalar(QStringLiteral("SELECT * FROM GET_NEXT_IDX")).toInt();
    numbers.LABID = numbers.index;
    numbers.PAT_IDX = numbers.index;
    numbers.RLABID = RemoteLabId::MakeRemoteLabId(workstationNumber, numbers.index, m_clock.today()).left(15);
    m_settings.PutSetting(QStringLiteral("LAST.LABID"), numbers.RLABID);
    return numbers;
}

void PatientRecords::tbPatsNewRecord()
{
    // A new record gets its three numbers as soon as it is created, before anything is typed into
    // it.
    const LabNumbers numbers = AllocateLabNumbers();
    tbPats.setField(QStringLiteral("LABID"), numbers.LABID);
    tbPats.setField(QStringLiteral("PAT_IDX"), numbers.PAT_IDX);
    tbPats.setField(QStringLiteral("RLABID"), numbers.RLABID);
}

void PatientRecords::tbPatsBeforePost()
{
    // Before each post the grid is written back as PARAMS, the names lose surrounding blanks, and
    // PAYERID is looked up from INSID, so the stored payer follows the chosen insurer.
    tbPats.setField(QStringLiteral("PARAMS"), RecordTexts::paramsText(m_params.values()));
    tbPats.setField(QStringLiteral("PNAME"), tbPats.text(QStringLiteral("PNAME")).trimmed());
    tbPats.setField(QStringLiteral("PLAST"), tbPats.text(QStringLiteral("PLAST")).trimmed());
    tbPats.setField(QStringLiteral("PAYERID"), m_insurers.payerIdFor(tbPats.text(QStringLiteral("INSID"))));
}

void PatientRecords::dsPatsDataChange()
{
    // Reloads the grid from the current row's PARAMS text, then the procedures of that patient.
    m_params.setValues(RecordTexts::paramValues(tbPats.text(QStringLiteral("PARAMS"))));
    RefreshPatientProcedures();
}

bool PatientRecords::DemographicsComplete() const
{
    // AGE must be above 0, so a birth date of today (age 0 "D") leaves the demographics
    // incomplete.
    return !tbPats.text(QStringLiteral("PNAME")).trimmed().isEmpty() &&
           !tbPats.text(QStringLiteral("PLAST")).trimmed().isEmpty() &&
           !tbPats.text(QStringLiteral("AGEU")).isEmpty() && tbPats.field(QStringLiteral("AGE")).toInt() > 0;
}

void PatientRecords::AddProcedure(const QString& code)
{
    if (!DemographicsComplete()) {
        m_prompter.ShowNotice(QStringLiteral("Incomplete Demographics Information"),
                              QStringLiteral("Check Name, Birth Date or Age"));
        return;
    }
    const QVariant patIdx = tbPats.field(QStringLiteral("PAT_IDX"));
    // Sums each attached code's length plus one for its "|". With no rows, COALESCE gives 0.
    const int codesLength =
        m_db.scalar(QStringLiteral("SELECT COALESCE(SUM(CHAR_LENGTH(GENERICCODE) + 1), 0) "
                                   "FROM PATFILEDAILY WHERE PAT_IDX = ?"),
                    {patIdx})
            .toInt();
    // the order document carries a patient's codes, each followed by "|", in a column this wide;
    // a code that does not fit would never reach the laboratory
    if (codesLength + code.size() + 1 > kProcedureCodesWidth) {
        // With 396 characters used, a code "CBC" needs 396 + 3 + 1 = 400 and fits; at 397 used it
        // would need 401 and is refused.
        m_prompter.ShowNotice(
            QStringLiteral("Procedure Not Added"),
            QStringLiteral("%1: the patient's procedure codes would not fit the order list "
                           "(%2 characters at most); send the other procedures on a new order.")
                .arg(code)
                .arg(kProcedureCodesWidth));
        return;
    }
    m_db.executeProcedure(QStringLiteral("PROCEDURES_ADD"), {patIdx, code});
    RefreshPatientProcedures();
}

void PatientRecords::DeleteProcedure(const QString& code)
{
    // With any code but "ALL", the argument itself is not used: the code deleted is the one on the
    // current row of tbPatProcs.
    const QString chosen =
        code == QLatin1String("ALL") ? code : tbPatProcs.text(QStringLiteral("GENERICCODE"));
    m_db.executeProcedure(QStringLiteral("PROCEDURES_DELETE_ONE"),
                          {tbPats.field(QStringLiteral("PAT_IDX")), chosen});
    RefreshPatientProcedures();
}

void PatientRecords::SavePatient()
{
    // Outside Edit and Insert there is nothing to post, so the call neither posts nor refreshes.
    if (tbPats.state() != Dataset::State::Edit && tbPats.state() != Dataset::State::Insert)
        return;
    tbPats.Post();
    RefreshPatientProcedures();
}

void PatientRecords::ClearList()
{
    // Both datasets close before the three tables are emptied and reopen afterwards; tbProcs stays
    // open because the catalogue is not touched.
    tbPats.Close();
    tbPatProcs.Close();
    for (const char* statement : {"DELETE FROM PATFILE", "DELETE FROM PATFILEDAILY", "DELETE FROM MESSAGES"})
        m_db.exec(QString::fromLatin1(statement));
    tbPats.Open();
    RefreshPatientProcedures();
}

void PatientRecords::RefreshPatientProcedures()
{
    tbPatProcs.Close();
    const QVariant patIdx = tbPats.field(QStringLiteral("PAT_IDX"));
    // When there is no current patient, PAT_IDX is null and 0 is bound in its place, so the query
    // still gets a parameter value.
    tbPatProcs.setParams({patIdx.isNull() ? QVariant(0) : patIdx});
    tbPatProcs.Open();
}

void PatientRecords::SortCatalogue(int order)
{
    // The statement is chosen before Close, so a bad order throws while the catalogue is still
    // open and unchanged.
    const QString statement = catalogueStatement(order);
    tbProcs.Close();
    tbProcs.setSql(statement);
    tbProcs.Open();
}

QString PatientRecords::CollectionItemsText(const QString& collectionTimes)
{
    // Re-reads the procedures first, so the text matches the current patient.
    RefreshPatientProcedures();
    QString text;
    for (int row = 0; row < tbPatProcs.recordCount(); ++row) {
        const QString code = tbPatProcs.valueAt(row, QStringLiteral("GENERICCODE")).toString();
        QString time = RecordTexts::lineValue(collectionTimes, code);
        // A code with no line in collectionTimes gets the current time, so every item carries a
        // time.
        if (time.isEmpty())
            time = DateFormat::format(m_clock.now(), QStringLiteral("mm/dd/yyyy hh:nn:ss am/pm"));
        // Each item is wrapped in double quotes and followed by a comma, the last one too. For
        // example, code CBC gives "     CBC - time - description",.
        text += u'"' +
                RecordTexts::collectionItem(
                    code, time, tbPatProcs.valueAt(row, QStringLiteral("DESCRIPTION")).toString()) +
                QStringLiteral("\",");
    }
    tbPatProcs.First();
    return text;
}

bool PatientRecords::procedureExists(const QString& code)
{
    return m_db.scalar(QStringLiteral("Select genericcode from procedures where genericcode=?"), {code})
        .isValid();
}

void PatientRecords::setBirthDate(const QString& text)
{
    // A blank text clears BDATE alone; AGE and AGEU keep their values.
    if (text.trimmed().isEmpty()) {
        tbPats.setField(QStringLiteral("BDATE"), QVariant());
        return;
    }
    const QDate date = PatientAge::dateOf(text);
    if (!date.isValid())
        throw FieldpostError(QStringLiteral("\"%1\" is not a birth date: type it as mm/dd/yyyy.").arg(text));
    // a birth date to come would give a negative age
    if (date > m_clock.today())
        throw FieldpostError(
            QStringLiteral("%1 is after today: a birth date cannot be in the future.").arg(text));
    // The fields are set only after both checks pass, so a refused text leaves the record
    // unchanged.
    const PatientAge::Age age = PatientAge::AgeFromBirthDate(text, m_clock.today());
    tbPats.setField(QStringLiteral("BDATE"), date);
    tbPats.setField(QStringLiteral("AGE"), age.value);
    tbPats.setField(QStringLiteral("AGEU"), age.unit);
}

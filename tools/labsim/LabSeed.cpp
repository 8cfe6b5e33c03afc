/*
 * Fills a new laboratory database with fixed demo data: two accounts, the departments, a procedure
 * catalogue with prices, WEB and LAB settings, procedure history and patient records. Dates count
 * back from `today`, and every varying value comes from one Sequence whose draws happen in a fixed
 * order, so the same `today` always gives the same rows. Adding, removing or reordering a next()
 * call shifts every value drawn after it. Each insert goes through an Inserter, which throws on
 * the first refused statement or row.
 */
#include "tools/labsim/LabSeed.h"

#include "base/DateFormat.h"
#include "base/Errors.h"
#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace {

// One prepared insert run many times.
class Inserter
{
public:
    // Prepares the statement once and throws with the driver's text if it is refused.
    Inserter(Database& db, const QString& sql) : m_query(db.connection())
    {
        if (!m_query.prepare(sql))
            throw FieldpostError(
                QStringLiteral("Seed statement rejected: %1").arg(m_query.lastError().text()));
    }
    void operator()(const QVariantList& values)
    {
        // Binds by position, so values[0] fills the first "?".
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            throw FieldpostError(QStringLiteral("Seed row rejected: %1").arg(m_query.lastError().text()));
    }

private:
    QSqlQuery m_query;
};

// A fixed sequence, so every new laboratory database holds the same data.
class Sequence
{
public:
    int next(int bound)
    {
        // One 64-bit linear congruential step; unsigned overflow wraps modulo 2^64.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the upper 31 bits, whose values repeat far less often than the low bits of such a
        // step, and reduces them to 0 .. bound-1. bound must be positive, because zero would
        // divide by zero.
        return int((m_state >> 33) % quint64(bound));
    }

private:
    // The fixed start makes each fill draw the same numbers.
    quint64 m_state = 20240301;
};

struct Department
{
    int id;
    const char* name;
    const char* pvtCode;
    const char* prefix;
    // Each department supplies twelve analytes, and each analyte appears once per variant in the
    // catalogue.
    std::array<const char*, 12> analytes;
};

const std::array<Department, 12> kDepartments = {{
    {1,
     "CHEMISTRY",
     "CHEM",
     "CH",
     {"GLUCOSE", "CREATININE", "UREA NITROGEN", "SODIUM", "POTASSIUM", "CHLORIDE", "CALCIUM", "ALBUMIN",
      "BILIRUBIN TOTAL", "ALT (SGPT)", "AST (SGOT)", "URIC ACID"}},
    {2,
     "HEMATOLOGY",
     "HEM",
     "HE",
     {"CBC WITH DIFF", "HEMOGLOBIN", "HEMATOCRIT", "PLATELET COUNT", "RETICULOCYTES", "SED RATE", "WBC COUNT",
      "FERRITIN", "IRON", "TIBC", "VITAMIN B12", "FOLATE"}},
    {3,
     "IMMUNOLOGY",
     "IMM",
     "IM",
     {"ANA SCREEN", "RHEUMATOID FACTOR", "C-REACTIVE PROTEIN", "IGG", "IGA", "IGM", "COMPLEMENT C3",
      "COMPLEMENT C4", "ANTI-DSDNA", "ANTI-CCP", "IGE TOTAL", "ASO"}},
    {4,
     "MICROBIOLOGY",
     "MIC",
     "MI",
     {"URINE CULTURE", "THROAT CULTURE", "BLOOD CULTURE", "STOOL CULTURE", "WOUND CULTURE", "GRAM STAIN",
      "FUNGAL CULTURE", "AFB SMEAR", "C. DIFFICILE TOXIN", "H. PYLORI AG", "OVA AND PARASITES",
      "STREP A RAPID"}},
    {5,
     "URINALYSIS",
     "URI",
     "UR",
     {"URINALYSIS COMPLETE", "MICROALBUMIN", "PROTEIN 24H", "CREATININE CLEARANCE", "URINE PH",
      "URINE SODIUM", "URINE POTASSIUM", "OSMOLALITY URINE", "PREGNANCY TEST URINE", "URINE CALCIUM",
      "URINE CITRATE", "URINE OXALATE"}},
    {6,
     "ENDOCRINOLOGY",
     "END",
     "EN",
     {"TSH", "FREE T4", "FREE T3", "CORTISOL", "INSULIN", "HEMOGLOBIN A1C", "PROLACTIN", "TESTOSTERONE",
      "ESTRADIOL", "PTH INTACT", "VITAMIN D 25-OH", "FSH"}},
    {7,
     "COAGULATION",
     "COA",
     "CO",
     {"PROTHROMBIN TIME", "PTT", "FIBRINOGEN", "D-DIMER", "ANTITHROMBIN III", "PROTEIN C", "PROTEIN S",
      "FACTOR V LEIDEN", "FACTOR VIII", "LUPUS ANTICOAGULANT", "THROMBIN TIME", "INR"}},
    {8,
     "SEROLOGY",
     "SER",
     "SE",
     {"HEPATITIS B SURFACE AG", "HEPATITIS C AB", "HIV 1/2 AB", "RPR", "RUBELLA IGG", "CMV IGG", "EBV PANEL",
      "TOXOPLASMA IGG", "VARICELLA IGG", "MUMPS IGG", "MEASLES IGG", "LYME AB"}},
    {9,
     "TOXICOLOGY",
     "TOX",
     "TX",
     {"DRUG SCREEN 10 PANEL", "ETHANOL", "LITHIUM", "DIGOXIN", "PHENYTOIN", "VALPROIC ACID", "CARBAMAZEPINE",
      "LEAD BLOOD", "ACETAMINOPHEN", "SALICYLATE", "THEOPHYLLINE", "VANCOMYCIN TROUGH"}},
    {10,
     "MOLECULAR",
     "MOL",
     "MO",
     {"CHLAMYDIA PCR", "GONORRHEA PCR", "HPV HIGH RISK", "HCV RNA QUANT", "HIV RNA QUANT", "HBV DNA QUANT",
      "SARS-COV-2 PCR", "INFLUENZA A/B PCR", "RSV PCR", "TRICHOMONAS PCR", "MTHFR MUTATION", "BRCA SCREEN"}},
    {11,
     "ALLERGY",
     "ALG",
     "AL",
     {"PEANUT IGE", "EGG WHITE IGE", "MILK IGE", "CAT DANDER IGE", "DOG DANDER IGE", "DUST MITE IGE",
      "RAGWEED IGE", "GRASS MIX IGE", "MOLD MIX IGE", "SHRIMP IGE", "WHEAT IGE", "SOYBEAN IGE"}},
    {12,
     "PATHOLOGY",
     "PAT",
     "PA",
     {"PAP SMEAR", "TISSUE EXAM", "FNA CYTOLOGY", "BONE MARROW", "SKIN BIOPSY", "FROZEN SECTION",
      "IMMUNOHISTOCHEM", "FLOW CYTOMETRY", "CHROMOSOME ANALYSIS", "URINE CYTOLOGY", "SPUTUM CYTOLOGY",
      "BODY FLUID CYTOLOGY"}},
}};

// Specimen variants that turn the analytes into a catalogue of a realistic size.
const std::array<const char*, 3> kVariants = {"", ", PLASMA", ", STAT"};
// One of these is drawn per procedure. "F" and "R" select the frozen and refrigerated wording in
// the notes, and any other code selects room temperature.
const std::array<const char*, 4> kStorage = {"A", "F", "R", "-"};

QString dateText(const QDate& date)
{
    // Settings store their dates as text in this month-first form.
    return DateFormat::format(date, QStringLiteral("mm/dd/yyyy"));
}

void fillAccounts(Database& db)
{
    Inserter insert(
        db, QStringLiteral(
                "INSERT INTO LABACCOUNTS (ACCOUNT, ACCOUNTID, LABNAME, FAX1, FAX2, PHONE1, PHONE2, PHONE3, "
                "EMAIL1, EMAIL2, "
                "EMAIL3, CONTACT, OWNER, REMOTE_USER, REMOTE_PASS, NIMBRA, SEEPRICES, PASSKEY, DISCOUNT) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // Each call passes 19 values, one for each placeholder.
    insert({1000, "DC-1000", "DEMO CLINIC", "(555) 201-7701", "", "(555) 201-7700", "(555) 201-7702", "",
            "frontdesk@democlinic.example", "lab@democlinic.example", "", "MARIA LOPEZ", "DR. JAMES CARTER",
            "DEMO", "DEMO", "N-1000", "T", "LABPRICES", 15});
    insert({1001, "NV-1001", "NORTH VALLEY HOSPITAL", "(555) 330-1201", "", "(555) 330-1200", "", "",
            "lab@northvalley.example", "", "", "KEVIN O'BRIEN", "NORTH VALLEY HEALTH", "NVH", "NVH", "N-1001",
            "F", "", 0});
}

void fillDepartments(Database& db)
{
    // Departments 1 to 12 come from the table; 99 is added after them.
    Inserter insert(db, QStringLiteral("INSERT INTO DEPTS (DEPTID2, DEPTNAME, PVT_CODE) VALUES (?,?,?)"));
    for (const Department& department : kDepartments)
        insert({department.id, department.name, department.pvtCode});
    // Billing only: no labels are printed for it, so it has no code.
    insert({99, "ADMINISTRATIVE", ""});
}

// Returns the procedure codes in catalogue order.
QStringList fillCatalogue(Database& db, const QDate& today, Sequence& sequence)
{
    Inserter procedure(db, QStringLiteral("INSERT INTO WEB_PROCEDURES (GENERICCODE, DESCRIPTION, NOTES, "
                                          "DEPTID2, COUNTER, CPT4, PARAM1, PARAM2, "
                                          "PARAM3, PARAM4, MODIFIED) VALUES (?,?,?,?,0,?,?,?,?,?,?)"));
    Inserter price(db, QStringLiteral("INSERT INTO PROC_PRICES (GENERICCODE, LIST_PRICE) VALUES (?,?)"));
    QStringList codes;
    for (const Department& department : kDepartments) {
        // Numbers restart at 101 in each department. The 12 analytes times 3 variants give CH101
        // to CH136, where CH113 to CH124 are the ", PLASMA" rows and CH125 to CH136 the ", STAT"
        // rows.
        int number = 100;
        for (const char* variant : kVariants) {
            for (const char* analyte : department.analytes) {
                const QString code = QString::fromLatin1(department.prefix) + QString::number(++number);
                // The combined text is cut to 50 characters.
                const QString description =
                    (QString::fromLatin1(analyte) + QString::fromLatin1(variant)).left(50);
                // Each row draws in a fixed order: storage, note chance, CPT4, PARAM2,
                // modification age, then price.
                const QString storage = QString::fromLatin1(kStorage[sequence.next(4)]);
                // About one row in three gets a note, when next(3) returns 0.
                const QString notes =
                    sequence.next(3) == 0
                        ? QStringLiteral("Collect in the morning. Keep the specimen %1 until pick-up.")
                              .arg(storage == u'F'   ? QStringLiteral("frozen")
                                   : storage == u'R' ? QStringLiteral("refrigerated")
                                                     : QStringLiteral("at room temperature"))
                        : QString();
                // CPT4 is "8" followed by a number from 1000 to 9998, PARAM2 runs from "T0" to
                // "T8", and MODIFIED falls 0 to 199 days back.
                procedure({code, description, notes.isEmpty() ? QVariant() : QVariant(notes), department.id,
                           QStringLiteral("8%1").arg(1000 + sequence.next(8999)), storage,
                           QStringLiteral("T%1").arg(sequence.next(9)), QString(), QString(),
                           today.addDays(-sequence.next(200))});
                // Prices run from 8.50, which is (850 + 0) / 100, up to 418.49, which is (850 +
                // 40999) / 100.
                price({code, (850 + sequence.next(41000)) / 100.0});
                codes.append(code);
            }
        }
    }
    // A procedure kept only for billing, in the department without a label code.
    procedure({"AD100", "HANDLING FEE", QVariant(), 99, "99000", "-", "", "", "", today.addDays(-400)});
    price({"AD100", 6.5});
    codes.append(QStringLiteral("AD100"));
    // A description longer than the workstations' catalogue holds: their copy refuses this row.
    procedure({"AD101", "COURIER PICK-UP OUTSIDE THE ROUTE, WEEKENDS AND HOLIDAYS", QVariant(), 99, "99001",
               "-", "", "", "", today.addDays(-400)});
    // The AD101 description is 56 characters, beyond the 50 the loop keeps. It is left out of
    // codes, so the history never uses it.
    price({"AD101", 25.0});
    // Returns 433 codes: 12 departments times 36, plus AD100.
    return codes;
}

void fillSettings(Database& db, const QDate& today)
{
    Inserter insert(
        db, QStringLiteral("INSERT INTO CONFIG (VARNAME, VARVALUE, VARINI, VARSECTION) VALUES (?,?,?,?)"));
    insert({"DEPTS.VERSION", "D2024.03", "", "WEB"});
    insert({"PROCEDURES.VERSION", dateText(today.addDays(-30)) + QStringLiteral(" R12"), "", "WEB"});
    insert({"PROGRAM.VERSION", "10.0", "", "WEB"});
    insert({"PROCEDURES.UPDATEDAYS", "30", "", "WEB"});
    insert({"PROCEDURES.FORCED", "F", "", "WEB"});
    insert({"LAB.NOTICE", "", "Specimens picked up after 5 pm are processed the next morning.", "WEB"});
    insert({"UPDATE.URL", "https://downloads.corvanica.example/fieldpost/setup.exe", "", "WEB"});
    // A notice page whose days are over: a start opens it only when the dates are moved.
    insert({"MESSAGE.ADDR", "https://www.corvanica.example/notices/holiday-hours.html", "", "WEB"});
    // The window runs from 60 to 30 days before `today`, so it has already ended on the day the
    // database is made.
    insert({"MESSAGE.BEGIN", dateText(today.addDays(-60)), "", "WEB"});
    insert({"MESSAGE.END", dateText(today.addDays(-30)), "", "WEB"});
    // Keys that belong to each workstation; a workstation keeps its own values of them.
    insert({"WEB.CAFILE", "/etc/ssl/certs/lab-internal-ca.pem", "", "WEB"});
    insert({"WEB.USER", "LABADMIN", "", "WEB"});
    // Internal values the laboratory does not publish to the workstations.
    insert({"LAB.ARCHIVE.DAYS", "365", "", "LAB"});
    insert({"LAB.COURIER.ROUTES", "4", "", "LAB"});
}

void fillHistory(Database& db, const QDate& today, const QStringList& codes, Sequence& sequence)
{
    Inserter daily(
        db, QStringLiteral("INSERT INTO PATFILEDAILY (LABID, GENERICCODE, ACCOUNT, WDATE) VALUES (?,?,?,?)"));
    // Lab ids are incremented before use, so they start at 400001.
    int labId = 400000;
    // Days 0 to 89 are the counting window; a few older rows lie outside it.
    for (int day = 0; day < 120; ++day) {
        for (int account : {1000, 1001}) {
            const int patients = day >= 90 ? 1 : (account == 1000 ? 4 : 6);
            for (int p = 0; p < patients; ++p) {
                ++labId;
                // Each patient gets 1 to 3 procedures.
                for (int n = 1 + sequence.next(3); n > 0; --n) {
                    // The first fifty procedures are the common ones.
                    const int pick =
                        sequence.next(4) == 0 ? sequence.next(int(codes.size())) : sequence.next(50);
                    daily({labId, codes[pick], account, today.addDays(-day)});
                }
            }
        }
    }
}

void fillPatients(Database& db, const QDate& today, Sequence& sequence)
{
    static const std::array<const char*, 12> kNames = {
        "SMITH, JOHN",   "GARCIA, ANA",    "JOHNSON, MARY", "NGUYEN, LINH",   "BROWN, ROBERT", "PATEL, RAVI",
        "MILLER, SUSAN", "O'CONNOR, SEAN", "WILSON, EMMA",  "DAVIS, MICHAEL", "LOPEZ, CARMEN", "KIM, DANIEL"};
    Inserter insert(
        db, QStringLiteral("INSERT INTO PATFILE (LABID, NAME, SEX, BDATE, AGE, AGEU, ACCOUNT, PHYSICIAN, "
                           "WDATE, RECVDATE, EXLABID, "
                           "MEDONEID, INSID, MEMBERID, DRAWNDATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // Makes 36 records, with LABIDs 881 to 916.
    for (int i = 0; i < 36; ++i) {
        // i = 3, 7, ..., 35 belong to account 1001, which is 9 of the 36 records.
        const int account = i % 4 == 3 ? 1001 : 1000;
        // Birth falls 5 to 84 years plus 0 to 364 days back. AGE is the whole days divided by 365,
        // with AGEU set to "Y".
        const QDate birth = today.addDays(-(365 * (5 + sequence.next(80)) + sequence.next(365)));
        // Drawn 0 to 19 days back, a cycle that repeats every 20 records.
        const QDate drawn = today.addDays(-(i % 20));
        // Rejected records: the laboratory wants their insurance data.
        const bool rejected = i == 2 || i == 9 || i == 17 || i == 23;
        // Names cycle every 12 records, and odd i are "F". Rejected rows get a RECVDATE one day
        // after drawing and no INSID or MEMBERID. Other rows have no RECVDATE, INSID "MCR" and
        // MEMBERID "MB" plus 500000 + 7i, so i = 1 gives MB500007.
        insert({881 + i, kNames[size_t(i) % kNames.size()], i % 2 ? "F" : "M", birth,
                birth.daysTo(today) / 365, "Y", account, i % 3 ? "DR. CARTER" : "DR. NAKAMURA", drawn,
                rejected ? QVariant(drawn.addDays(1)) : QVariant(), QStringLiteral("EX%1").arg(70000 + i),
                QStringLiteral("M1-%1").arg(3000 + i),
                rejected ? QVariant() : QVariant(QStringLiteral("MCR")),
                rejected ? QVariant() : QVariant(QStringLiteral("MB%1").arg(500000 + i * 7)), drawn});
    }
}

} // namespace

namespace LabSeed {

void fill(Database& db, const QDate& today)
{
    // The catalogue must come before the history, which picks from its codes, and all steps share
    // one sequence. LabDatabase::create runs this inside a single transaction that commits only
    // after every insert succeeds.
    Sequence sequence;
    fillAccounts(db);
    fillDepartments(db);
    const QStringList codes = fillCatalogue(db, today, sequence);
    fillSettings(db, today);
    fillHistory(db, today, codes, sequence);
    fillPatients(db, today, sequence);
}

} // namespace LabSeed

#pragma once

#include "tests/orders/OrderFixtures.h"

#include <QString>

// A catalogue with the storage codes A, F, R and "-", and patients numbered from 1, for the
// printed lists.
namespace ReportFixtures {

inline void seedCatalogue(Database& db)
{
    db.executeProcedure("DEPT_UPDATE", {30, "HEMATOLOGY", "HEM"});
    const QList<QVariantList> procedures = {
        {"CBC", "COMPLETE BLOOD COUNT", "A"},
        {"ESR", "SED RATE", "A"},
        {"GLU", "GLUCOSE", "R"},
        {"K", "POTASSIUM", "F"},
        {"MISC", "SEND OUT", "-"},
    };
    for (const QVariantList& p : procedures)
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?,?,30,?)", p);
}

// Patient number n (LABID n, RLABID "R000000n") with a name and the procedure codes.
inline void addPatient(Database& db, int n, const QStringList& codes, const QVariantMap& more = {})
{
    QVariantMap columns{{"PLAST", QStringLiteral("LAST%1").arg(n)},
                        {"PNAME", QStringLiteral("FIRST%1").arg(n)},
                        {"RLABID", QStringLiteral("R%1").arg(n, 7, 10, QLatin1Char('0'))},
                        {"SEX", "F"},
                        {"AGE", 30 + n},
                        {"AGEU", "Y"}};
    columns.insert(more);
    OrderFixtures::addPatient(db, n, columns, codes);
}

} // namespace ReportFixtures

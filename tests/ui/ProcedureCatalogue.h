#pragma once

#include "store/Database.h"
#include "store/PatientRecords.h"

// More of the catalogue for the procedure windows: a code with "-" in it, usage counters for the
// checklist (GLU 9, HB-A1C 5, ALB 2, the rest 0) and notes.
inline void addProcedureCatalogue(Database& db, PatientRecords& records)
{
    const QList<QVariantList> procedures = {
        {"HB-A1C", "HEMOGLOBIN A1C", 20, "A"}, {"GGT", "GAMMA GT", 10, "R"}, {"ALB", "ALBUMIN", 10, "F"}};
    for (const QVariantList& p : procedures)
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?,?,?,?)", p);
    for (const QVariantList& counter : QList<QVariantList>{{"GLU", 9}, {"HB-A1C", 5}, {"ALB", 2}})
        db.executeProcedure("PROCEDURES_UPDATE_COUNTER", counter);
    db.exec("UPDATE PROCEDURES SET NOTES='Fasting 8 hours. <b>not bold</b>' WHERE GENERICCODE='GLU'");
    db.exec("UPDATE PROCEDURES SET NOTES=? WHERE GENERICCODE='CBC'",
            {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Lavender top.\\par Mix \\b gently\\b0.}"});
    records.tbProcs.Refresh();
}

// A database fault for the given procedure code: attaching it fails.
inline void refuseAttaching(Database& db, const QString& code)
{
    db.exec("CREATE EXCEPTION E_REFUSED 'procedure refused by the test'");
    db.exec("CREATE TRIGGER PATFILEDAILY_REFUSE FOR PATFILEDAILY BEFORE INSERT AS BEGIN "
            "IF (NEW.GENERICCODE = '" +
            code + "') THEN EXCEPTION E_REFUSED; END");
}

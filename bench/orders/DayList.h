/*
 * Builds a temporary workstation database holding a busy day's orders for the order benchmarks. It
 * writes 3,000 patients to PATFILE, three PATFILEDAILY procedure rows for each patient, and a
 * MESSAGES row for every third patient. The constructor opens a new, upgraded database in the
 * temporary folder and then calls fill(), which writes all rows inside one transaction. The fields
 * rely on their declaration order: dir exists before folder takes its path, and db is destroyed
 * before folder and dir.
 */
#pragma once

// The day's list of a busy workstation (3,000 patients, 3 procedures each) in a new database,
// shared by the order benchmarks.
#include "bench/support/NewWorkstationDatabase.h"
#include "store/Database.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

constexpr int kPatients = 3000;

// A workstation database holding the day's list, made once for every benchmark.
struct DayList
{
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    std::unique_ptr<Database> db;

    DayList()
    {
        db = openNewWorkstationDatabase(folder);
        fill();
    }

    void fill()
    {
        const QStringList codes{"CBC", "BMP", "LIPID", "TSH", "A1C", "UA", "PSA", "CMP"};
        const QString params =
            QStringLiteral("P1=FASTING\r\nP2=\r\nP3=2.5\r\nP4=\r\nP5=\r\nP6=\r\nP7=\r\nP8=\r\nP9=");
        db->connection().transaction();
        for (int i = 1; i <= kPatients; ++i) {
            QStringList mine;
            QString xlist;
            for (int k = 0; k < 3; ++k) {
                // The offsets 0, 3 and 6 modulo the eight codes never coincide, so each patient
                // gets three different codes. For example, patient 1 gets CBC, A1C and CMP.
                mine.append(codes[(i + k * 3) % codes.size()]);
                // Each code adds one XLIST line, with hour 8 + k and minute i % 60 padded to two
                // digits, so patient 65 gets the minute 05.
                xlist +=
                    mine.back() +
                    QStringLiteral("=12/12/2026 %1:%2:00 am\r\n").arg(8 + k).arg(i % 60, 2, 10, QChar('0'));
            }
            // NOTES is null except for every fourth patient. RLABID is i written in base 36, six
            // digits and upper case, so patient 36 gets 0A000010.
            db->exec("INSERT INTO PATFILE (LABID, PAT_IDX, PLAST, PNAME, BDATE, AGE, AGEU, SEX, PHYSICIAN, "
                     "EXLABID, "
                     "LOCATION, ROOM, SS, NOTES, PARAMS, INSID, MEMBERID, PAYERID, XLIST, RLABID) "
                     "VALUES (?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {i, i, QStringLiteral("O'PATIENT%1").arg(i), QStringLiteral("ANN & JO"),
                      QDate(1950, 1, 1).addDays(i * 7), 20 + i % 60, i % 2 ? "F" : "M",
                      QStringLiteral("DR SMITH %1").arg(i % 12), QStringLiteral("EXT-%1").arg(i), "33101",
                      QStringLiteral("%1B").arg(i % 300),
                      QStringLiteral("305555%1").arg(i, 4, 10, QChar('0')),
                      i % 4 ? QVariant() : QVariant(QStringLiteral("Call before noon <urgent>")), params,
                      "BCBS", QStringLiteral("M%1").arg(i * 37), "00590", xlist,
                      QStringLiteral("0A%1").arg(i, 6, 36, QChar('0')).toUpper()});
            for (const QString& code : mine)
                db->exec("INSERT INTO PATFILEDAILY (PAT_IDX, GENERICCODE) VALUES (?, ?)", {i, code});
            if (i % 3 == 0)
                db->exec("INSERT INTO MESSAGES (IDX, MESS) VALUES (?, ?)",
                         {i, QStringLiteral("ICD=Z00.0\r\nFAST=Y\r\nNOTE=patient's copy")});
        }
        db->connection().commit();
    }
};

#pragma once

#include "store/Database.h"

#include <QStringList>
#include <QVariantMap>

// Rows of the day's list written with plain SQL, as the patient screens and imports leave them.
namespace OrderFixtures {

inline void clearList(Database& db)
{
    db.exec(QStringLiteral("DELETE FROM PATFILEDAILY"));
    db.exec(QStringLiteral("DELETE FROM MESSAGES"));
    db.exec(QStringLiteral("DELETE FROM PATFILE"));
}

// A PATFILE row (PAT_IDX = LABID) with the given columns and its procedure codes.
inline void addPatient(Database& db, int labId, const QVariantMap& columns, const QStringList& codes = {})
{
    QStringList names{QStringLiteral("LABID"), QStringLiteral("PAT_IDX")};
    QVariantList values{labId, labId};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names.append(it.key());
        values.append(it.value());
    }
    db.exec(QStringLiteral("INSERT INTO PATFILE (%1) VALUES (%2)")
                .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            values);
    for (const QString& code : codes)
        db.exec(QStringLiteral("INSERT INTO PATFILEDAILY (PAT_IDX, GENERICCODE) VALUES (?, ?)"),
                {labId, code});
}

inline void addMessage(Database& db, int labId, const QString& text)
{
    db.exec(QStringLiteral("INSERT INTO MESSAGES (IDX, MESS) VALUES (?, ?)"), {labId, text});
}

} // namespace OrderFixtures

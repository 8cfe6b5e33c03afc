/*
 * Answers whether a procedure code exists in the database, caching the codes it finds, and reads
 * the GENERICCODE column width once per object.
 */
#include "import/orders/ProcedureCatalogue.h"

#include "store/Database.h"

#include <QSqlRecord>

QString ProcedureCatalogue::FindProcedureCode(const QString& code)
{
    // A blank code returns empty without a query.
    if (code.trimmed().isEmpty())
        return QString();
    if (const auto known = m_found.constFind(code); known != m_found.constEnd())
        return *known;
    const QString found =
        m_db.scalar(QStringLiteral("Select genericcode from procedures where genericcode=?"), {code})
            .toString();
    // Only codes that were found are cached, so a code that was absent is queried again each time
    // it is asked for.
    if (!found.isEmpty())
        m_found.insert(code, found);
    return found;
}

int ProcedureCatalogue::codeWidth()
{
    if (m_codeWidth < 0) {
        // FIRST 0 returns no rows, only column metadata; -1 in m_codeWidth marks the width as not
        // yet read.
        QSqlQuery query = m_db.exec(QStringLiteral("SELECT FIRST 0 GENERICCODE FROM PATFILEDAILY"));
        m_codeWidth = Database::characterWidth(query.record().field(0));
    }
    return m_codeWidth;
}

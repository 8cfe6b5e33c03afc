#pragma once

#include "import/orders/OrderImportRun.h"
#include "tests/support/TempWorkstation.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QVariant>

// A workstation with a small catalogue and an import folder, for import runs on a real database.
class ImportFixture
{
public:
    ImportFixture();

    TDM& dm() { return ws.dm(); }
    QString inbox() const { return ws.path() + QStringLiteral("inbox/"); }
    QString archive() const { return ws.path() + QStringLiteral("import/orders/"); }
    // Drops an order file that was last written ageSeconds ago.
    void drop(const QString& name, const QByteArray& content, int ageSeconds = 60);
    ImportRunResult run(bool autoPrint = false);
    ImportRunResult runOver(const QString& folder);
    const QString& log() const { return m_log; }
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    QStringList inboxFiles() const;

    TempWorkstation ws;

private:
    QString m_log;
};

// A delimited record with the given fields replacing those of a valid order (positions from 1).
QByteArray delimitedOrder(const QList<std::pair<int, QString>>& changes = {});
// An HL7 order message of DOE^JOHN^PAUL with one OBR; lines ended by lineEnd.
QByteArray hl7Order(const QByteArray& lineEnd = "\r", const QList<QByteArray>& extraSegments = {});

/*
 * Sets up a started temporary workstation with one chemistry department, five catalogue procedures
 * and an inbox folder named in IMPORT.DIR, then runs order imports over it. drop writes an order
 * file into the inbox and backdates its modification time. run and runOver each build a fresh
 * OrderImportRun on the workstation's import services, so every call starts from the settings and
 * files as they stand. Both copy the run's log text into m_log, which therefore holds only the
 * latest run. delimitedOrder and hl7Order build valid orders that tests then alter field by field
 * or segment by segment.
 */
#include "tests/import/orders/ImportFixture.h"

#include "tests/support/TestData.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

ImportFixture::ImportFixture()
{
    TDM& dm = ws.start();
    Database& db = dm.database();
    db.executeProcedure("DEPT_UPDATE", {"40", "CHEMISTRY", "CHEM"});
    // Each code joins department '40', created just above, with the description code + " TEST",
    // e.g. "GLU TEST", which the label tests look for.
    for (const char* code : {"GLU", "BUN", "K", "CA", "CHOL"})
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES (?, ?, '40')",
                {QString::fromLatin1(code), QString::fromLatin1(code) + " TEST"});
    QDir().mkpath(inbox());
    dm.settings().PutSetting("IMPORT.DIR", inbox());
    // tbProcs is closed and reopened after the SQL inserts, so it is opened over the catalogue as
    // it now stands.
    dm.records().tbProcs.Close();
    dm.records().tbProcs.Open();
}

void ImportFixture::drop(const QString& name, const QByteArray& content, int ageSeconds)
{
    const QString path = inbox() + name;
    TestData::writeFile(path, content);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Backdating by ageSeconds, 60 by default, makes the file look finished; an age of 0 gives a
    // file the run leaves as still being written.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
}

ImportRunResult ImportFixture::run(bool autoPrint)
{
    OrderImportRun run(dm().importServices());
    // The folder comes from the run itself, resolved from IMPORT.DIR; runOver below takes the
    // folder from the caller and never prints.
    const ImportRunResult result = run.ImportOrderFiles(run.importFolder(), autoPrint);
    // Assignment rather than append, so log() never mixes two runs.
    m_log = run.log().text();
    return result;
}

ImportRunResult ImportFixture::runOver(const QString& folder)
{
    OrderImportRun run(dm().importServices());
    const ImportRunResult result = run.ImportOrderFiles(folder, false);
    m_log = run.log().text();
    return result;
}

QVariant ImportFixture::scalar(const QString& sql, const QVariantList& values)
{
    return dm().database().scalar(sql, values);
}

QStringList ImportFixture::inboxFiles() const
{
    return QDir(inbox()).entryList(QDir::Files, QDir::Name);
}

QByteArray delimitedOrder(const QList<std::pair<int, QString>>& changes)
{
    // Twenty-five fields at positions 1 to 25; positions 24 and 25 hold the procedure codes GLU
    // and BUN.
    QStringList fields =
        QString("JOHN,DOE,01/15/1980,46,Y,M,SMITH,Y,WARD,12,O,EX1,555,70,180,,,,N,N,N,N,FASTING,GLU,BUN")
            .split(u',');
    for (const auto& [position, value] : changes) {
        // Positions past the end are padded with empty fields first, e.g. position 27 on 25 fields
        // appends two empties and sets the second.
        while (fields.size() < position)
            fields.append(QString());
        fields[position - 1] = value;
    }
    // Encoded as Latin-1 and ended by CR LF, so a name with Ñ becomes one byte.
    return fields.join(u',').toLatin1() + "\r\n";
}

QByteArray hl7Order(const QByteArray& lineEnd, const QList<QByteArray>& extraSegments)
{
    QList<QByteArray> segments = {
        "MSH|^~\\&|CLINIC|SITE|LAB|LAB|20240105143000||ORM^O01|1|P|2.3",
        "PID|1||A123||DOE^JOHN^PAUL||19800115|M",
        "PV1|1|O|WARD^12",
        "IN1|1||P0001|MCARE" + QByteArray(32, '|') + "M555",
        "OBR|1|ORD1||GLU^GLUCOSE|||20240105143000" + QByteArray(9, '|') + "^SMITH^ANN",
        "OBX|1|NM|1^HEIGHT||70",
        "NTE|1||FASTING",
    };
    segments += extraSegments;
    // The last segment ends with lineEnd too, not only the ones between.
    return segments.join(lineEnd) + lineEnd;
}

/*
 * Prepares a workstation for synchronisation tests against labsim. The settings point the link at
 * labsim, the local catalogue is seeded, and a second start applies all of it before any test
 * runs. useFault sends server requests to a faulty labsim endpoint. runCycle runs one start-up
 * cycle with the data module's callbacks, and count reads a single number from the local database.
 */
#include "tests/sync/SyncFixture.h"

#include "link/LinkSettings.h"
#include "tests/support/TestData.h"

#include <QRandomGenerator>

SyncFixture::SyncFixture()
{
    ws.start();
    Settings& s = settings();
    s.PutSetting(LinkSettings::kServerList, Labsim::listUrl());
    s.PutSetting(LinkSettings::kCaFile, Labsim::caFile());
    s.PutSetting(LinkSettings::kRepository, Labsim::url() + Labsim::servicePath());
    s.PutSetting(QStringLiteral("USER.ACCOUNT"), QStringLiteral("1000"));
    // bounded(90000) gives 0 to 89999, so the number lies in 10000..99999.
    workstationNumber = 10000 + int(QRandomGenerator::global()->bounded(90000));
    s.PutSetting(QStringLiteral("WORKSTATION.NUMBER"), QString::number(workstationNumber));
    Database& db = dm().database();
    // Department 10 is created before the procedure rows below refer to it through DEPTID2.
    db.executeProcedure(QStringLiteral("DEPT_UPDATE"),
                        {QStringLiteral("10"), QStringLiteral("CHEMISTRY"), QStringLiteral("CH")});
    for (const char* code : {"GLU", "CBC"})
        db.exec(QStringLiteral(
                    "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES (?, 'OLD', '10')"),
                {QString::fromLatin1(code)});
    // the link reads its certificate authority when the workstation starts
    ws.start();
    // This is set after the second start because start() replaces the data module; a timeout set
    // earlier would belong to the discarded one.
    dm().link().setTimeoutMs(5000);
}

void SyncFixture::useFault(const QString& fault)
{
    const QPair<QString, QString> server = Labsim::server(fault);
    // The written list holds one address (MAXADDR=1), the fault server's BACK and WEB.SERVICE
    // pair, with CRLF line ends.
    TestData::writeFile(ws.filePath(QStringLiteral("servers_dns_emp.ini")),
                        QStringLiteral("[INIT]\r\nMAXADDR=1\r\n[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n")
                            .arg(server.first, server.second)
                            .toLatin1());
    // a list that fails is fetched again from WEB.DNS; point that at the same faulty server
    settings().PutSetting(LinkSettings::kServerList, Labsim::url() + QStringLiteral("/nothing-here.ini"));
}

CycleReport SyncFixture::runCycle()
{
    TDM& d = dm();
    // The cycle gets from the data module whether the schema was upgraded and the workstation
    // number. It also gets callbacks that reread the account settings and reopen the database;
    // they capture d by reference and are used only within run().
    StartupCycle cycle(d.syncServices(), view,
                       {d.SchemaUpgraded, d.WorkstationNumber(), [&d] { d.readAccountSettings(); },
                        [&d] { d.reopenDatabase(); }});
    return cycle.run();
}

int SyncFixture::count(const QString& sql, const QVariantList& values)
{
    // A NULL result converts to 0.
    return dm().database().scalar(sql, values).toInt();
}

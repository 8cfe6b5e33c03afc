/*
 * The Labsim functions read the test service's address, CA file and service path from the
 * environment and build server entries and list addresses from them. LinkFixture owns a started
 * temporary workstation. reset removes the files and config rows a test may leave and points the
 * settings at labsim again. makeLink builds a RemoteLink over the current settings and a freshly
 * read account, and prepare joins the two for per-test set-up.
 */
#include "tests/link/LinkFixture.h"

#include "base/AnsiText.h"
#include "link/Downloader.h"
#include "link/LinkSettings.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Labsim {

bool available()
{
    // Only checks that the variable is set; an empty value still counts.
    return qEnvironmentVariableIsSet("FIELDPOST_LABSIM_URL");
}

QString url()
{
    return qEnvironmentVariable("FIELDPOST_LABSIM_URL");
}

QString caFile()
{
    return qEnvironmentVariable("FIELDPOST_LABSIM_CA");
}

QString servicePath()
{
    return qEnvironmentVariable("FIELDPOST_LABSIM_SERVICE", QStringLiteral("/corvane/orderhub.dll"));
}

QPair<QString, QString> server(const QString& fault)
{
    // With a fault such as "slow", the path becomes "/fault/slow" followed by the service path.
    return {url(), fault.isEmpty() ? servicePath() : QStringLiteral("/fault/%1%2").arg(fault, servicePath())};
}

QPair<QString, QString> deadServer()
{
    // labsim names its refusing port first in this list.
    static QString back;
    // Cached in a static, so the list is fetched once per process. An empty result, such as no
    // match, makes the next call fetch again. A failed download ends the run through qFatal.
    if (back.isEmpty()) {
        Downloader downloader;
        downloader.client().setCaFile(caFile());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.ini"));
        if (!downloader.download(firstDownListUrl(), file))
            qFatal("cannot fetch the list of labsim: %s", qPrintable(downloader.lastError()));
        // Captures the BACK value written under section [1].
        const QRegularExpression first(QStringLiteral("\\[1\\]\\s*BACK=(\\S+)"));
        back = first.match(AnsiText::decode(TestData::readFile(file))).captured(1);
    }
    return {back, servicePath()};
}

QString listUrl()
{
    return url() + QLatin1String("/servers_dns_emp.ini");
}

QString firstDownListUrl()
{
    return url() + QLatin1String("/fault/firstdown/servers_dns_emp.ini");
}

} // namespace Labsim

LinkFixture::LinkFixture()
{
    ws.start();
    reset();
}

void LinkFixture::reset()
{
    // The old link goes first, before its files and settings are changed under it.
    m_link.reset();
    for (const char* name : {"servers_dns_emp.ini", "ERROR_DNS.INI", "DebugFile.txt"})
        removeFile(QString::fromLatin1(name));
    ws.dm().database().exec(QStringLiteral("DELETE FROM CONFIG WHERE VNAME STARTING WITH 'PROXY.' OR "
                                           "VNAME STARTING WITH 'WEB.' OR VNAME = 'USER.ACCOUNT'"));
    settings().PutSetting(LinkSettings::kServerList, Labsim::listUrl());
    settings().PutSetting(LinkSettings::kCaFile, Labsim::caFile());
    ws.prompter.notices.clear();
}

RemoteLink& LinkFixture::prepare(std::unique_ptr<LinkFixture>& fixture, bool logEnabled)
{
    if (!fixture)
        fixture = std::make_unique<LinkFixture>();
    fixture->reset();
    return fixture->makeLink(logEnabled);
}

RemoteLink& LinkFixture::makeLink(bool logEnabled, int timeoutMs)
{
    // The old link is destroyed before the account is reread, so two links never exist at once.
    m_link.reset();
    m_account.read(settings());
    m_link = std::make_unique<RemoteLink>(
        LinkSetup{folder(), settings(), ws.prompter, ws.clock, m_account, logEnabled});
    m_link->setTimeoutMs(timeoutMs);
    return *m_link;
}

void LinkFixture::writeServerList(const QList<QPair<QString, QString>>& servers)
{
    // With one server the text is "[INIT]\r\nMAXADDR=1\r\n[1]\r\nBACK=...\r\nWEB.SERVICE=...\r\n",
    // with CR LF endings and encoded through AnsiText.
    QString text = QStringLiteral("[INIT]\r\nMAXADDR=%1\r\n").arg(servers.size());
    for (int i = 0; i < servers.size(); ++i)
        text += QStringLiteral("[%1]\r\nBACK=%2\r\nWEB.SERVICE=%3\r\n")
                    .arg(i + 1)
                    .arg(servers[i].first, servers[i].second);
    TestData::writeFile(ws.filePath(QStringLiteral("servers_dns_emp.ini")), AnsiText::encode(text));
}

QString LinkFixture::readFile(const QString& name) const
{
    QFile file(ws.filePath(name));
    return file.open(QIODevice::ReadOnly) ? AnsiText::decode(file.readAll()) : QString();
}

void LinkFixture::removeFile(const QString& name)
{
    // Any letter case: the workstation finds its files that way too.
    const QDir dir(ws.path());
    // Every name that matches in any letter case is removed, not only the first.
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(dir.filePath(entry));
    }
}

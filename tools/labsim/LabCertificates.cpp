/*
 * Builds a small certificate authority and a server certificate by running the openssl command in
 * the given folder. ensure makes the CA, then a server key and signing request, then writes an
 * extension file with the loopback names and signs the request with the CA key. Each step needs
 * the files made by the step before it.
 */
#include "tools/labsim/LabCertificates.h"

#include "base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

LabCertificates::LabCertificates(const QString& folder) : m_folder(folder) {}

void LabCertificates::openssl(const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_folder);
    process.start(QStringLiteral("openssl"), arguments);
    // Waits up to 60 seconds. A process that cannot start, crashes or exits non-zero throws with
    // the subcommand name and openssl's trimmed stderr.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw FieldpostError(
            QStringLiteral("openssl %1 failed: %2")
                .arg(arguments.value(0), QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

void LabCertificates::ensure()
{
    // If any one file is missing, all of them are made again, including a new CA, so a ca.pem
    // copied elsewhere earlier no longer matches.
    if (QFileInfo::exists(caFile()) && QFileInfo::exists(certificateFile()) && QFileInfo::exists(keyFile()))
        return;
    const QString caKey = m_folder + QLatin1String("/ca-key.pem");
    const QString request = m_folder + QLatin1String("/server.csr");
    const QString extensions = m_folder + QLatin1String("/server.ext");
    // -nodes leaves the keys unencrypted, so the server can load them without a passphrase. The CA
    // lasts 3650 days.
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", caFile(), "-days",
             "3650", "-subj", "/O=Labsim/CN=Labsim Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile(), "-out", request, "-subj",
             "/O=Labsim/CN=127.0.0.1"});
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly))
        throw FieldpostError(QStringLiteral("Cannot write %1.").arg(extensions));
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    // -CAcreateserial has openssl create a serial file next to the CA when none exists. The server
    // certificate lasts 825 days and is signed with SHA-256.
    openssl({"x509", "-req", "-in", request, "-CA", caFile(), "-CAkey", caKey, "-CAcreateserial", "-out",
             certificateFile(), "-days", "825", "-sha256", "-extfile", extensions});
    // Only the request and extension files are removed. The two private keys are then limited to
    // their owner.
    QFile::remove(request);
    QFile::remove(extensions);
    for (const QString& key : {caKey, keyFile()})
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

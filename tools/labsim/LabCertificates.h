#pragma once

#include <QString>

// The test certificate authority and the server certificate for 127.0.0.1 and localhost, made
// with the openssl tool on first use and kept in the labsim folder.
class LabCertificates
{
public:
    explicit LabCertificates(const QString& folder);

    // Creates what is missing. Throws a FieldpostError with openssl's message when it fails.
    void ensure();

    QString caFile() const { return m_folder + QLatin1String("/ca.pem"); }
    QString certificateFile() const { return m_folder + QLatin1String("/server.pem"); }
    QString keyFile() const { return m_folder + QLatin1String("/server-key.pem"); }

private:
    void openssl(const QStringList& arguments) const;

    QString m_folder;
};

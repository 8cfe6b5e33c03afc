#pragma once

#include <QString>
#include <QStringList>

struct cups_dest_s;

// The print queues CUPS knows, fetched once, in the order CUPS lists them. Instances of a queue
// (saved option sets) are not separate printers and are left out.
class CupsDestinations
{
public:
    CupsDestinations();
    ~CupsDestinations();
    CupsDestinations(const CupsDestinations&) = delete;
    CupsDestinations& operator=(const CupsDestinations&) = delete;

    QStringList names() const;
    // The user's or else the server's default queue; null when there is none.
    const cups_dest_s* defaultDestination() const;
    // What CUPS said when the list could not be fetched; empty otherwise.
    const QString& failure() const { return m_failure; }

private:
    int m_count = 0;
    cups_dest_s* m_dests = nullptr;
    QString m_failure;
};

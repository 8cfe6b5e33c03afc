/*
 * Fetches the CUPS destination list once and frees it in the destructor. names and
 * defaultDestination read that same array, so the returned pointer lives only as long as the
 * object.
 */
#include "print/CupsDestinations.h"

#include <cups/cups.h>

CupsDestinations::CupsDestinations()
{
    m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests);
    // An empty list counts as a failure only when CUPS also reports an error status.
    if (m_count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        m_failure = QString::fromUtf8(cupsLastErrorString());
}

CupsDestinations::~CupsDestinations()
{
    cupsFreeDests(m_count, m_dests);
}

QStringList CupsDestinations::names() const
{
    QStringList result;
    for (int i = 0; i < m_count; ++i) {
        if (!m_dests[i].instance)
            result << QString::fromUtf8(m_dests[i].name);
    }
    return result;
}

const cups_dest_s* CupsDestinations::defaultDestination() const
{
    return cupsGetDest(nullptr, nullptr, m_count, m_dests);
}

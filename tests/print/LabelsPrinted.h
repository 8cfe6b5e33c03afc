#pragma once

#include "print/BagLabels.h"
#include "tests/print/CupsCapture.h"
#include "workstation/TDM.h"

#include <QByteArray>
#include <QList>

// Every label the workstation printed on the queue since the last take: a bag label follows them,
// and the queue prints in order, so once it has arrived nothing printed before it is still on its way.
inline QList<QByteArray> labelsPrinted(TDM& dm, const QString& queue)
{
    BagLabels(dm.labelDriver(), dm.settings(), dm.account(), dm.clock()).PrintBagLabel("END-MARK");
    QList<QByteArray> jobs;
    while (jobs.isEmpty() || !jobs.last().contains("ORDER:END-MARK")) {
        const QList<QByteArray> arrived = CupsCapture::take(queue, 1);
        if (arrived.isEmpty())
            return {"the end mark never arrived"};
        jobs += arrived;
    }
    jobs.removeLast();
    return jobs;
}

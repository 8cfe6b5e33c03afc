#pragma once

#include "orders/ListPrintouts.h"
#include "orders/SendProgress.h"

#include <QStringList>

// The printouts of a send as calls: the report that prints them is tested on its own.
class RecordedPrintouts : public ListPrintouts
{
public:
    void printFinalList(const QString& orderId, const QString& confirmationText) override
    {
        calls.append(QStringLiteral("final list|%1|%2").arg(orderId, confirmationText));
    }
    void showBarcodeSheet() override { calls.append(QStringLiteral("barcode sheet")); }

    QStringList calls;
};

class RecordedProgress : public SendProgress
{
public:
    void sendStarted(const QString& status) override { calls.append(QStringLiteral("started|") + status); }
    void exchangeEnded() override { calls.append(QStringLiteral("exchange ended")); }
    void sendEnded() override { calls.append(QStringLiteral("ended")); }

    QStringList calls;
};

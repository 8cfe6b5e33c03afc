#pragma once

#include "base/Errors.h"

// A label or raw document could not be handed to the print system.
class ERAWPrintError : public FieldpostError
{
public:
    // reason: what the print system said, for logs and crash reports; not part of the message.
    explicit ERAWPrintError(const QString& message, const QString& reason = QString())
        : FieldpostError(message), m_reason(reason)
    {
    }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// There is no default printer, or the named printer is not known to the print system.
class ERAWPrintErrorPrinterName : public ERAWPrintError
{
public:
    using ERAWPrintError::ERAWPrintError;
};

#pragma once

#include "link/FormEncoding.h"

// The one request object of the link: form fields in the order they were added, and the
// Accept header.
class HttpRequest
{
public:
    void Clear()
    {
        m_fields.clear();
        m_accept = QStringLiteral("*/*");
    }
    void AddFormField(const QString& name, const QString& value) { m_fields.append({name, value}); }

    const QList<FormField>& fields() const { return m_fields; }
    const QString& accept() const { return m_accept; }
    QByteArray body() const { return FormEncoding::encode(m_fields); }

private:
    QList<FormField> m_fields;
    QString m_accept = QStringLiteral("*/*");
};

#pragma once

#include <QString>

// The running log of one import run: one line per event, each ended by CR LF.
class ImportLog
{
public:
    void clear() { m_text.clear(); }
    void AppendImportLog(const QString& line)
    {
        m_text += line;
        m_text += QLatin1String("\r\n");
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

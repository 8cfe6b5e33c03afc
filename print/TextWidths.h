#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

// Advances of texts in one font, each text measured once: a list repeats the same short values
// (sex, age, code, department) on every row, and every measurement shapes the text anew.
class TextWidths
{
public:
    explicit TextWidths(const QFont& font) : m_metrics(font) {}

    double advance(const QString& text)
    {
        const auto found = m_advances.constFind(text);
        if (found != m_advances.cend())
            return *found;
        const double width = m_metrics.horizontalAdvance(text);
        m_advances.insert(text, width);
        return width;
    }
    const QFontMetricsF& metrics() const { return m_metrics; }

private:
    QFontMetricsF m_metrics;
    QHash<QString, double> m_advances;
};

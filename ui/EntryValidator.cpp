/*
 * Checks entry text and refuses it whole when a character is one AnsiText reports unrepresentable
 * or the optional pattern does not match; accepted text is upper-cased where asked.
 */
#include "ui/EntryValidator.h"

#include "base/AnsiText.h"

namespace {
// Letters whose capital the columns cannot hold (the micro sign, the sharp s) stay as typed.
QString upperCase(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Works per character: "ß" upper-cases to "SS", two characters, so it stays as typed.
        const QString upper = QString(result[i]).toUpper();
        if (upper.size() == 1 && AnsiText::representable(upper))
            result[i] = upper[0];
    }
    return result;
}
} // namespace

EntryValidator::EntryValidator(Case letterCase, QObject* parent) : QValidator(parent), m_case(letterCase) {}

EntryValidator::EntryValidator(Case letterCase, const QString& pattern, QObject* parent)
    : QValidator(parent), m_case(letterCase), m_pattern(QRegularExpression::anchoredPattern(pattern))
{
}

QValidator::State EntryValidator::validate(QString& input, int&) const
{
    if (!AnsiText::firstUnrepresentable(input).isNull())
        return Invalid;
    // Without a pattern this check is skipped; the anchoring makes "1234" fail [0-9]{0,3}.
    if (m_pattern.isValid() && !m_pattern.pattern().isEmpty() && !m_pattern.match(input).hasMatch())
        return Invalid;
    if (m_case == Case::Upper)
        input = upperCase(input);
    return Acceptable;
}

#pragma once

#include <QRegularExpression>
#include <QValidator>

// What an entry field takes: letters turned into upper case where asked, only characters the
// database's Windows-1252 columns can hold, and optionally only text matching a pattern (a
// typed or pasted text that does not fit is refused as a whole).
class EntryValidator : public QValidator
{
    Q_OBJECT
public:
    enum class Case { AsTyped, Upper };

    explicit EntryValidator(Case letterCase, QObject* parent = nullptr);
    EntryValidator(Case letterCase, const QString& pattern, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

private:
    Case m_case;
    QRegularExpression m_pattern;
};

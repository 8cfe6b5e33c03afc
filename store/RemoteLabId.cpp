/*
 * Converts between bases by long division over a list of digits, and builds the remote lab number
 * by joining decimal fields and writing the result in base 36.
 */
#include "store/RemoteLabId.h"

#include <vector>

namespace RemoteLabId {

QDate epoch()
{
    return QDate(2016, 10, 24);
}

QString ConvertRadix(const QString& digits, int fromBase, int toBase)
{
    const QString alphabet = QString::fromLatin1(kAlphabet);
    if (digits.isEmpty() || fromBase < 2 || toBase < 2 || fromBase > alphabet.size() ||
        toBase > alphabet.size())
        return QString();
    std::vector<int> number;
    number.reserve(digits.size());
    for (QChar c : digits) {
        const int value = int(alphabet.indexOf(c));
        if (value < 0 || value >= fromBase)
            return QString();
        number.push_back(value);
    }
    // repeated long division of the digit list by the target base
    QString out;
    while (!number.empty()) {
        std::vector<int> quotient;
        int remainder = 0;
        for (int digit : number) {
            const int current = remainder * fromBase + digit;
            const int q = current / toBase;
            remainder = current % toBase;
            // Leading zero quotient digits are dropped, so the list shrinks until it is empty. For
            // example, "255" from base 10 to 16 gives remainder 15 twice, which is "FF".
            if (!quotient.empty() || q != 0)
                quotient.push_back(q);
        }
        out.prepend(alphabet[remainder]);
        number = std::move(quotient);
    }
    return out;
}

QString MakeRemoteLabId(qint64 workstation, qint64 index, const QDate& date)
{
    const qint64 day = epoch().daysTo(date);
    // For workstation 3, day 12 and index 12345, the digits are "3" + "0012" + "2345" =
    // "300122345", which is "4YONVT" in base 36 and "004YONVT" once padded. A day before the epoch
    // carries a minus sign, which ConvertRadix refuses.
    const QString dayText =
        day < 0 ? QString::number(day) : QStringLiteral("%1").arg(day, 4, 10, QLatin1Char('0'));
    const QString digits = QString::number(workstation) + dayText +
                           QStringLiteral("%1").arg(index % 10000, 4, 10, QLatin1Char('0'));
    const QString converted = ConvertRadix(digits, 10, 36);
    if (converted.isEmpty())
        return converted;
    return converted.rightJustified(8, u'0');
}

} // namespace RemoteLabId

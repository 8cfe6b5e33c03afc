/*
 * Prints barcode labels for the sample bags of an order. PrintSampleBags takes the order
 * identifier either from the document built by the caller's callback or from the stored ORDERID
 * setting. It then asks the Prompter how many bags there are and calls PrintBagLabel that many
 * times. Each label, started by LabelSettings, carries the account name, the identifier as text
 * and as barcode, and the time from the Clock.
 */
#include "print/BagLabels.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "print/LabelSettings.h"
#include "print/TZUZuzov.h"
#include "store/Account.h"
#include "store/Settings.h"

#include <QLocale>

namespace {

// "0000" means there is no current order. orderId is reset to it, and a stored setting holding it
// means nothing is printed.
const QString kNoOrder = QStringLiteral("0000");
const QString kLastOrderSetting = QStringLiteral("ORDERID");

// The answer to "Number of Sample Bags": cancelling keeps the preset one bag; an answer that is
// not a number means none.
int bagCount(Prompter& prompter)
{
    const QString preset = QStringLiteral("1");
    const std::optional<QString> answer = prompter.askText(QStringLiteral("Barcodes for Sample Bags"),
                                                           QStringLiteral("Number of Sample Bags"), preset);
    bool ok = false;
    // A cancelled prompt falls back to the preset "1". " 3 " trims to 3, "abc" fails toInt and
    // gives 0, and a negative answer prints nothing because the loop never runs.
    const int count = answer.value_or(preset).trimmed().toInt(&ok);
    return ok ? count : 0;
}

} // namespace

BagLabels::BagLabels(TZUZuzov& driver, const Settings& settings, const Account& account, const Clock& clock)
    : m_driver(driver), m_settings(settings), m_account(account), m_clock(clock)
{
}

void BagLabels::PrintBagLabel(const QString& orderId)
{
    const LabelSettings label = LabelSettings::read(m_settings);
    label.startLabel(m_driver);
    const int x = label.textMargin;

    m_driver.FontSize = 10;
    m_driver.AddText(x, 18, m_account.name);
    m_driver.FontSize = 7;
    m_driver.AddText(x, 123, QStringLiteral("TAVO BAG BARCODE"));
    m_driver.AddText(x, 143, QStringLiteral("ORDER:") + orderId);
    m_driver.AddText(x, 162, QStringLiteral("DT/TM:") + labelTime(m_clock.now()));
    m_driver.AddBarcode(label.barcodeMargin, 40, orderId);
    m_driver.PrintLabel();
}

void BagLabels::PrintSampleBags(QString& orderId, const std::function<bool()>& buildOrderDocument,
                                Prompter& prompter)
{
    // The guard's destructor sets orderId to kNoOrder however the function leaves: the early
    // return, the normal end, or an exception thrown while printing.
    struct ResetOrderId
    {
        QString& orderId;
        ~ResetOrderId() { orderId = kNoOrder; }
    } reset{orderId};

    if (!buildOrderDocument()) {
        // This fallback is taken only when the callback reports nothing to send. The identifier
        // then comes from the last list stored in settings.
        orderId = m_settings.GetSetting(kLastOrderSetting);
        if (orderId.isEmpty() || orderId == kNoOrder)
            return;
    }
    const int count = bagCount(prompter);
    for (int i = 0; i < count; ++i)
        PrintBagLabel(orderId);
}

QString BagLabels::labelTime(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Hours 0 and 12 both show as 12: 00:30 gives "12:30 am" and 13:05 gives "01:05 pm".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1/%2/%3 %4:%5 %6")
        .arg(QLocale::c().toString(date, QStringLiteral("MMM")))
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(hour12, 2, 10, QChar(u'0'))
        .arg(time.minute(), 2, 10, QChar(u'0'))
        .arg(time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

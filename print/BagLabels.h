#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

struct Account;
class Clock;
class Prompter;
class Settings;
class TZUZuzov;

// Labels for the transport bags of an order list: the account, the order identifier as text and
// barcode, and when the label was printed.
class BagLabels
{
public:
    BagLabels(TZUZuzov& driver, const Settings& settings, const Account& account, const Clock& clock);

    void PrintBagLabel(const QString& orderId);

    // The "Sample Bags" button: builds the order document (buildOrderDocument sets orderId and
    // says whether the list has anything to send), else falls back to the last list sent; asks how
    // many bags and prints that many labels. Asks and prints nothing when there is no order
    // identifier. orderId is "0000" afterwards in every case.
    void PrintSampleBags(QString& orderId, const std::function<bool()>& buildOrderDocument,
                         Prompter& prompter);

    // "mmm/dd/yyyy HH:NN am/pm", as the bag label shows the time it was printed.
    static QString labelTime(const QDateTime& moment);

private:
    TZUZuzov& m_driver;
    const Settings& m_settings;
    const Account& m_account;
    const Clock& m_clock;
};

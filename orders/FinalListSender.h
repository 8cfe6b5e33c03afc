#pragma once

#include <QString>
#include <functional>

class Database;
class ListPrintouts;
class ListSnapshot;
class OrderSubmission;
class PatientRecords;
class Prompter;
class SendProgress;
class Settings;

// What a send works with; the data module hands over its own parts.
struct FinalListSend
{
    Prompter& prompter;
    Settings& settings;
    Database& db;
    PatientRecords& records;
    OrderSubmission& submission;
    ListSnapshot& snapshot;
    ListPrintouts& printouts;
    SendProgress& progress;
    // Writes ORDER.XML and sets orderId; true when there is a list to send.
    std::function<bool()> buildOrderDocument;
    std::function<void(const QString& orderId)> printBagLabel;
    // The data module's OrderId and ConfirmationText.
    QString& orderId;
    QString& confirmationText;
};

// " Send Final List": asks, sends the day's list, and on the laboratory's confirmation clears
// the patients it received and prints the final list and the bag labels; otherwise keeps the
// list and shows the barcode order sheet. A list posted before whose confirmation never arrived
// is asked for first and posted again only when the laboratory does not hold it.
class FinalListSender
{
public:
    static constexpr const char* kLastOrderSetting = "ORDERID";

    struct Outcome
    {
        // The person answered every question so that the list was to be sent.
        bool attempted = false;
        bool sent = false;
        QString orderId;
        int confirmation = 0;
        int bags = 0;
        int patientsSent = 0;
        int patientsKept = 0;
    };

    explicit FinalListSender(FinalListSend parts);

    Outcome send();

private:
    // The number of bag labels; 0 when the person declined.
    int askBagCount();
    // Step 5: true when the laboratory confirmed a list.
    bool exchange();
    // The list posted before without a confirmation: true when it is confirmed now; false with
    // stop set when the list must not be posted again yet.
    bool settlePendingOrder(bool& stop);
    void finishSent(Outcome& outcome);
    void keepList();

    FinalListSend m;
};

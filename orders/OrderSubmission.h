#pragma once

#include "base/ProgramFolder.h"

#include <QString>

struct Account;
class Prompter;
class RemoteLink;
class Settings;

// The two exchanges of a send: the order document posted to the laboratory's /ORDER verb, and
// the query for the confirmation number the laboratory gave it.
//
// A posted list whose confirmation did not arrive stays recorded (ORDER.PENDING) until the
// laboratory answers for it, so the next send can ask before it posts the list again.
class OrderSubmission
{
public:
    static constexpr const char* kSentFileName = "ORDER_SENT.XML";
    static constexpr const char* kAnswerFileName = "LASTORDER.TXT";
    static constexpr const char* kPendingSetting = "ORDER.PENDING";
    // Confirmation numbers up to this one do not confirm a list.
    static constexpr int kLowestUnconfirmed = 100;

    // confirmationText is the data module's ConfirmationText.
    OrderSubmission(RemoteLink& link, Settings& settings, const Account& account, Prompter& prompter,
                    ProgramFolder folder, QString& confirmationText);

    // Posts ORDER.XML under the order identifier; true when the exchange succeeded. Failures
    // show their notice ("Server unreachable", "Connection Fail") and give false.
    bool PostOrder(const QString& orderId);

    // What the laboratory holds for an order identifier.
    struct Answer
    {
        // The query succeeded; otherwise nothing is known (its notice was shown, if any).
        bool known = false;
        // The laboratory has a row for the order.
        bool held = false;
        int confirmation = 0;
        bool confirmed() const { return known && confirmation > kLowestUnconfirmed; }
    };
    // Asks without telling the user anything but the query's own failure notices.
    Answer lookUp(const QString& orderId);
    // True when the laboratory confirms the order; then ConfirmationText is set and the notice
    // "Order Posted - " shows it.
    bool ConfirmOrder(const QString& orderId);
    // Sets ConfirmationText from a confirmed answer and shows it.
    void announce(const Answer& answer);

    // The order posted last whose confirmation was not seen; empty when none.
    QString pendingOrder() const;
    void clearPendingOrder();

    QString sentFilePath() const { return m_folder.filePath(QLatin1String(kSentFileName)); }
    // The confirmation number of the last confirmed order.
    int confirmation() const { return m_confirmation; }

private:
    RemoteLink& m_link;
    Settings& m_settings;
    const Account& m_account;
    Prompter& m_prompter;
    ProgramFolder m_folder;
    QString& m_confirmationText;
    int m_confirmation = 0;
};

/*
 * Runs the whole "Send Final List" sequence over the parts held in FinalListSend. It asks twice
 * and then for a bag count, saves the records, and then either settles an order posted earlier or
 * builds, posts and confirms a new one. A confirmed send stores the order identifier, snapshots
 * and clears the patients received, and prints. Any other outcome keeps the list and shows the
 * barcode sheet. The EndOfAttempt guard resets orderId and confirmationText and ends the progress
 * display however send is left, exceptions included.
 */
#include "orders/FinalListSender.h"

#include "base/Errors.h"
#include "base/Prompter.h"
#include "orders/ListPrintouts.h"
#include "orders/ListSnapshot.h"
#include "orders/OrderDocument.h"
#include "orders/OrderSubmission.h"
#include "orders/SendProgress.h"
#include "orders/SentPatients.h"
#include "store/PatientRecords.h"
#include "store/Settings.h"

namespace {
const QString kNoOrder = QString::fromLatin1(OrderDocument::kNoOrder);
const QString kCancelled = QStringLiteral("Cancel List Send");
} // namespace

FinalListSender::FinalListSender(FinalListSend parts) : m(std::move(parts)) {}

int FinalListSender::askBagCount()
{
    if (!m.prompter.askYesNo(
            QStringLiteral("Confirm"),
            QStringLiteral("Send Patients Order List to TAVO\r\nALL DATA WILL BE CLEARED!!!")))
        return 0;
    if (!m.prompter.askYesNo(
            QStringLiteral("Warning"),
            QStringLiteral("CONFIRM\r\nSend this list to TAVO\r\nALL DATA WILL BE CLEARED!!!")))
        return 0;
    const QString preset = QStringLiteral("1");
    const std::optional<QString> answer = m.prompter.askText(QStringLiteral("Barcodes for Sample Bags"),
                                                             QStringLiteral("Number of Sample Bags"), preset);
    bool isNumber = false;
    // Cancelling the text question falls back to the preset "1". Text that is not a whole number
    // gives 0, which send treats as a refusal, and so does a negative count.
    const int count = answer.value_or(preset).trimmed().toInt(&isNumber);
    return isNumber ? count : 0;
}

FinalListSender::Outcome FinalListSender::send()
{
    Outcome outcome;
    outcome.bags = askBagCount();
    if (outcome.bags <= 0)
        return outcome;
    // Only after all three answers are the records saved and the attempt counted.
    m.records.SavePatient();
    outcome.attempted = true;

    // whatever happens below, printing failures included, the attempt leaves no order behind
    struct EndOfAttempt
    {
        FinalListSend& m;
        bool exchanging = true;
        // Runs on every exit from send, including when printing in finishSent throws. It calls
        // exchangeEnded only when the exception left during the exchange, because send calls it
        // itself once exchange returns.
        ~EndOfAttempt()
        {
            if (exchanging)
                m.progress.exchangeEnded();
            m.orderId = kNoOrder;
            m.confirmationText.clear();
            m.progress.sendEnded();
        }
    } end{m};

    m.progress.sendStarted(QStringLiteral("Sending Patients Orders..."));
    const bool sent = exchange();
    // Cleared before the explicit exchangeEnded so that the guard does not end the exchange a
    // second time.
    end.exchanging = false;
    m.progress.exchangeEnded();
    if (sent)
        finishSent(outcome);
    else
        keepList();
    return outcome;
}

bool FinalListSender::exchange()
{
    bool stop = false;
    // A pending order that the laboratory now confirms counts as sent, without a new post.
    if (settlePendingOrder(stop))
        return true;
    // stop means the earlier list may already be at the laboratory, so nothing is built or posted.
    if (stop)
        return false;
    bool built = false;
    try {
        built = m.buildOrderDocument();
    } catch (const FieldpostError& error) {
        m.prompter.ShowNotice(kCancelled, error.message());
        return false;
    }
    if (!built) {
        m.prompter.ShowNotice(kCancelled, QStringLiteral("OrderID:") + m.orderId);
        return false;
    }
    // Confirmation is asked for only after a successful post. A false from either call keeps
    // whatever ORDER.PENDING holds, for the next send to look up.
    return m.submission.PostOrder(m.orderId) && m.submission.ConfirmOrder(m.orderId);
}

bool FinalListSender::settlePendingOrder(bool& stop)
{
    const QString pending = m.submission.pendingOrder();
    if (pending.isEmpty())
        return false;
    const OrderSubmission::Answer answer = m.submission.lookUp(pending);
    if (answer.confirmed()) {
        m.orderId = pending;
        m.submission.announce(answer);
        return true;
    }
    if (!answer.known) {
        // without an answer the laboratory may hold the list: posting it again could double it
        stop = true;
        return false;
    }
    if (answer.held) {
        m.prompter.ShowNotice(
            QStringLiteral("List Not Confirmed Yet"),
            QStringLiteral("The laboratory holds the list %1 sent before but has not confirmed it; "
                           "it is not sent again. Try later.")
                .arg(pending));
        stop = true;
        return false;
    }
    // The laboratory answered and has no row for the earlier list, so that list is forgotten and a
    // new one is built and posted.
    m.submission.clearPendingOrder();
    return false;
}

void FinalListSender::finishSent(Outcome& outcome)
{
    outcome.sent = true;
    outcome.orderId = m.orderId;
    outcome.confirmation = m.submission.confirmation();
    // first, so that "Sample Bags" offers this list even when printing fails below
    m.settings.PutSetting(QLatin1String(kLastOrderSetting), m.orderId, QString());
    m.submission.clearPendingOrder();

    // The patients counted as sent are the LABIDs read from ORDER_SENT.XML, the document actually
    // posted, not the current list.
    const QList<int> sent = SentPatients::labIdsOf(m.submission.sentFilePath());
    outcome.patientsSent = int(sent.size());
    m.snapshot.SaveSentList(sent);
    outcome.patientsKept = SentPatients::clear(m.db, m.records, sent);
    if (outcome.patientsKept > 0)
        m.prompter.ShowNotice(
            QStringLiteral("Patients Kept"),
            QStringLiteral(
                "%1 patient(s) stay on the list: the list sent did not hold them (no procedure, no name, "
                "or entered after it was sent). Send them with the next list.")
                .arg(outcome.patientsKept));

    m.printouts.printFinalList(m.orderId, m.confirmationText);
    // One label per bag, each printed for the same order identifier; a bag count of 3 calls
    // printBagLabel three times.
    for (int i = 0; i < outcome.bags; ++i)
        m.printBagLabel(m.orderId);
}

void FinalListSender::keepList()
{
    m.orderId = kNoOrder;
    m.confirmationText.clear();
    m.printouts.showBarcodeSheet();
}

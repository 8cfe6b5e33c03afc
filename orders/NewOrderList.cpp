/*
 * Clears the day's list and any pending order record, but only when the list has patients and the
 * person confirms.
 */
#include "orders/NewOrderList.h"

#include "base/Prompter.h"
#include "orders/OrderSubmission.h"
#include "store/PatientRecords.h"

bool NewOrderList(Prompter& prompter, PatientRecords& records, OrderSubmission& submission)
{
    if (records.tbPats.recordCount() > 0 &&
        prompter.askYesNo(QStringLiteral("Confirm"), QStringLiteral("ALL DATA WILL BE CLEARED!!!"))) {
        records.ClearList();
        submission.clearPendingOrder();
        return true;
    }
    // Also reached when the person declines, so a refusal shows the same message as an empty list.
    prompter.showMessage(QStringLiteral("Information"), QStringLiteral("NO DATA TO BE CLEARED"));
    return false;
}

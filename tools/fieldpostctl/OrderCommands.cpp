/*
 * Two commands that write files from the current order list. order-xml builds the order document
 * for the workstation's current OrderId and prints the order number, the patient count and the
 * file path. snapshot saves the list to a snapshot file and prints the time setting that goes with
 * it.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "orders/ListSnapshot.h"
#include "orders/OrderDocument.h"
#include "workstation/TDM.h"

#include <cstdio>

namespace {
int orderXml(CommandContext& context)
{
    TDM& dm = context.workstation();
    OrderDocument document(dm.database(), dm.programFolder(), dm.account().number, dm.OrderId);
    // ready is looked at only after the patient count; an empty document is an error whatever
    // ready says.
    const bool ready = document.BuildOrderDocument();
    if (document.patientCount() == 0)
        throw FieldpostError(
            QStringLiteral("nothing to send: no patient on the list has a name and a procedure"));
    context.out() << "OrderId=" << dm.OrderId << '\n'
                  << "Patients=" << document.patientCount() << '\n'
                  << document.filePath() << Qt::endl;
    // When ready is false the document's details have still been printed; exit code 1 signals the
    // patient without a remote laboratory number.
    if (ready)
        return 0;
    std::fprintf(stderr, "fieldpostctl: the last patient of the document has no remote laboratory number\n");
    return 1;
}

int snapshot(CommandContext& context)
{
    TDM& dm = context.workstation();
    ListSnapshot list(dm.database(), dm.settings(), dm.programFolder(), dm.clock());
    // A false result takes the other branch, whose message reports that the earlier file and time
    // setting are kept.
    if (list.SaveLastList())
        context.out() << list.filePath() << '\n'
                      << ListSnapshot::kTimeSetting << '='
                      << dm.settings().GetSetting(ListSnapshot::kTimeSetting) << Qt::endl;
    else
        context.out() << "the list is empty; " << list.filePath() << " and " << ListSnapshot::kTimeSetting
                      << " are kept" << Qt::endl;
    return 0;
}
} // namespace

QList<Command> orderCommands()
{
    return {
        {QStringLiteral("order-xml"), QStringLiteral("order-xml"), orderXml},
        {QStringLiteral("snapshot"), QStringLiteral("snapshot"), snapshot},
    };
}

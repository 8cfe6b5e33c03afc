/*
 * Registers three label commands: sending a patient's labels to the label printer, printing bag
 * labels for an order, and rendering a patient's first label stream to a PNG file. The two patient
 * commands first find the patient by laboratory number and make it current in the workstation's
 * records. They then call printing code that works on that current patient. Each command reads its
 * positional arguments through the context with its usage text, reports failures as
 * FieldpostError, and ends by writing one summary line to the context's output.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "print/BagLabels.h"
#include "print/LabelPreview.h"
#include "print/PatientLabelPrinter.h"
#include "workstation/TDM.h"

#include <QImage>

namespace {

// The usage texts serve both the argument errors and the command table, so the help listing and
// the error messages show the same text.
const QString kPrintLabelsUsage = QStringLiteral("print-labels LABID");
const QString kPrintBagUsage = QStringLiteral("print-bag ORDERID [COUNT]");
const QString kLabelPngUsage = QStringLiteral("label-png LABID OUT.png");

// Makes the patient with that laboratory number the current one, as the patient list would.
void makeCurrent(TDM& dm, const QString& labId)
{
    bool ok = false;
    // LABID must parse as a whole integer, so "12a" sets ok to false and gets the same error as a
    // number with no patient; Locate moves tbPats onto the matching row.
    const int id = labId.toInt(&ok);
    if (!ok || !dm.records().tbPats.Locate(QStringLiteral("LABID"), id))
        throw FieldpostError(QStringLiteral("there is no patient with LABID \"%1\" on the list").arg(labId));
    // After Locate the procedures are refreshed so that they belong to the patient that has just
    // become current, which the label code then reads.
    dm.records().RefreshPatientProcedures();
}

// Builds a fresh printer from the workstation's parts on each call; it is used only by label-png.
PatientLabelPrinter patientLabelPrinter(TDM& dm)
{
    return PatientLabelPrinter(dm.labelDriver(), dm.database(), dm.settings(), dm.records(), dm.account());
}

int printLabels(CommandContext& context)
{
    const QString labId = context.arg(0, kPrintLabelsUsage);
    TDM& dm = context.workstation();
    makeCurrent(dm, labId);
    const int printed = dm.PrintPatientLabels();
    context.out() << printed << " label(s) of LABID " << labId << " sent to " << dm.labelDriver().PrinterName
                  << Qt::endl;
    return 0;
}

int printBag(CommandContext& context)
{
    const QString orderId = context.arg(0, kPrintBagUsage);
    bool ok = true;
    // COUNT is optional and defaults to 1; ok starts true so a missing COUNT passes the check
    // below, "0" is accepted and prints nothing, and "-2" or "x" are rejected.
    const int count = context.args().size() > 1 ? context.args()[1].toInt(&ok) : 1;
    if (!ok || count < 0)
        throw FieldpostError(QStringLiteral("COUNT \"%1\" is not a number of bags; usage: fieldpostctl %2")
                                 .arg(context.args()[1], kPrintBagUsage));
    TDM& dm = context.workstation();
    BagLabels bags(dm.labelDriver(), dm.settings(), dm.account(), dm.clock());
    // One PrintBagLabel call per bag, each with the same order number.
    for (int i = 0; i < count; ++i)
        bags.PrintBagLabel(orderId);
    context.out() << count << " bag label(s) of order " << orderId << " sent to "
                  << dm.labelDriver().PrinterName << Qt::endl;
    return 0;
}

int labelPng(CommandContext& context)
{
    const QString labId = context.arg(0, kLabelPngUsage);
    const QString outFile = context.arg(1, kLabelPngUsage);
    TDM& dm = context.workstation();
    makeCurrent(dm, labId);
    // Only the first stream is rendered; the total count is still reported so the output shows how
    // many labels there would be.
    const QStringList streams = patientLabelPrinter(dm).PatientLabelStreams();
    if (streams.isEmpty())
        throw FieldpostError(
            QStringLiteral("the patient with LABID %1 has no procedures, so no label").arg(labId));
    const QImage picture = LabelPreview::render(streams.first());
    // The format is given as PNG, so the file is written as PNG whatever its extension; save
    // returns false when the file cannot be written.
    if (!picture.save(outFile, "PNG"))
        throw FieldpostError(QStringLiteral("the picture could not be written to \"%1\"").arg(outFile));
    context.out() << outFile << ": " << picture.width() << "x" << picture.height() << " dots at "
                  << LabelPreview::kDotsPerInch << " dpi, first of " << streams.size() << " label(s)"
                  << Qt::endl;
    return 0;
}

} // namespace

QList<Command> labelCommands()
{
    return {
        {QStringLiteral("print-labels"), kPrintLabelsUsage, printLabels},
        {QStringLiteral("print-bag"), kPrintBagUsage, printBag},
        {QStringLiteral("label-png"), kLabelPngUsage, labelPng},
    };
}

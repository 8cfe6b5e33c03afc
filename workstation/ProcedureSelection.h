#pragma once

#include "store/ProcedureChecklist.h"

#include <QStringList>
#include <optional>

class TDM;

// What the procedure buttons of the pages do with the current patient: the checklist of often
// ordered procedures, and the label commands. Failures to print are notices; nothing stored is
// undone by them.
class ProcedureSelection
{
public:
    explicit ProcedureSelection(TDM& dm);

    // Saves the patient, remembers the sort choice and, when the demographics are complete,
    // returns the checklist's lines; otherwise shows why and returns nothing.
    std::optional<QList<ProcedureChecklist::Item>> openChecklist(bool byDescription);
    // Attaches the codes in order. A patient who had no procedures gets all labels printed once.
    // A database error stops the additions and is shown; what was attached stays, and no labels
    // print. True when every code was attached.
    bool addSelected(const QStringList& codes);

    void printAll();
    void printOne();
    void printSampleBags();

private:
    template <typename Print> void printLabels(Print print);

    TDM& m_dm;
};

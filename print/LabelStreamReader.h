#pragma once

#include "print/LabelLayout.h"

// Reads back the EPL2 and ZPL II label streams that the label driver writes, so a label can be
// looked at without a printer. Commands that place nothing (density, print rate, ...) are
// passed over.
class LabelStreamReader
{
public:
    // Throws a FieldpostError when the stream is neither language or a command is malformed.
    static LabelLayout read(const QString& stream);

private:
    static LabelLayout readEpl(const QString& stream);
    static LabelLayout readZpl(const QString& stream);
};

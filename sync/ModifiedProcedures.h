#pragma once

#include <QString>

class MemoryTable;

// MODIFIED_PROCEDURES.XML: the procedures the laboratory changed since each published catalogue.
namespace ModifiedProcedures {
// With a file and a catalogue date (the first ten characters of the version, "mm/dd/yyyy"), the
// rows changed on or after that date replace the file's rows of the same code; otherwise the
// whole catalogue replaces the file. The answer's filter is removed afterwards.
void update(const QString& path, MemoryTable& catalogue, const QString& catalogueVersion);
} // namespace ModifiedProcedures

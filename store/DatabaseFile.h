#pragma once

#include "store/Database.h"

// Creation of a new workstation database file with the base schema.
namespace DatabaseFile {
// Creates an empty database file (Windows-1252, one byte per character); throws a
// FieldpostError with the engine's message when it cannot.
void createEmpty(const QString& path, const DatabaseLogin& login);
// Creates the file (Windows-1252, one byte per character) and runs the base schema in it.
// Refuses an existing file; on any failure removes what it created and throws a FieldpostError.
// The file appears under its name only when complete.
void create(const QString& path, const DatabaseLogin& login);
} // namespace DatabaseFile

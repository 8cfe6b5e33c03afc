#pragma once

#include <QString>

// The SQL scripts of the workstation database, built into the program.
namespace SqlScripts {
QString baseSchema();
// The script of upgrade step 1 or 2.
QString upgrade(int step);
} // namespace SqlScripts

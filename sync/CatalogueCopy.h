#pragma once

#include <functional>

class Database;
class MemoryTable;

// The laboratory's catalogue into the local PROCEDURES table.
namespace CatalogueCopy {
struct Result
{
    int inserted = 0;
    // rows the local table refused (a duplicate code, a value wider than its column)
    int skipped = 0;
};
using Progress = std::function<void(int done, int total)>;

// Replaces every row of PROCEDURES with the rows of the table, columns matched by name, in one
// transaction: the old catalogue stays whole until the new one is in. When no row could be
// inserted nothing changes. A database failure throws and leaves the old catalogue.
Result replaceCatalogue(Database& db, const MemoryTable& rows, const Progress& progress = {});
} // namespace CatalogueCopy

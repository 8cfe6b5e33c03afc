#pragma once

#include <QDate>

class Database;

// Realistic reference data for a new laboratory database: accounts, departments, a catalogue of
// a few hundred procedures with prices, published settings, usage history of the last 90 days
// and a few rejected patient records.
namespace LabSeed {
void fill(Database& db, const QDate& today);
}

#pragma once

#include <QList>
#include <QString>

class Database;
class PatientRecords;

// The patients of an order document that the laboratory confirmed, and their removal from the
// day's list. Only they go: a patient the document left out stays on the list until it is sent.
namespace SentPatients {

// The LABIDs of the rows of an order document as sent. Throws a FieldpostError when the file
// cannot be read.
QList<int> labIdsOf(const QString& documentPath);

// Deletes those patients with their procedures and extra-field texts, all or nothing, and
// reopens the patient list. Returns how many patients stay on the list.
int clear(Database& db, PatientRecords& records, const QList<int>& labIds);

} // namespace SentPatients

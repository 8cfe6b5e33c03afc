#pragma once

class OrderSubmission;
class PatientRecords;
class Prompter;

// "New Order List": empties the day's list without sending it, after the person agrees. A list
// posted before without a confirmation is forgotten with it. True when the list was cleared.
bool NewOrderList(Prompter& prompter, PatientRecords& records, OrderSubmission& submission);

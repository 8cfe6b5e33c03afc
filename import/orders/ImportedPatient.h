#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// One validated order, ready to be stored as a new patient with its procedures.
struct ImportedPatient
{
    QString PNAME;
    QString PLAST;
    QDate BDATE; // null when the order has none
    QString SEX;
    int AGE = 0;
    QString AGEU;
    QString MEDINSURANCE;
    QString PHYSICIAN;
    QString EXLABID;
    QString LOCATION;
    QString ROOM;
    QString SS;
    QString NOTES;
    QString PARAMS;
    // Null when the order carries none, so the column stays as it was before these orders
    QString INSID;
    QString PAYERID;
    QString MEMBERID;
    QString XLIST;
    // Catalogue codes to attach, in order.
    QStringList codes;
    // The MESSAGES row of the patient; none means no row is written.
    std::optional<QString> message;
};

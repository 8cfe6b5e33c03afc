/*
 * Tests DateFormat. format() fills token patterns from a date and time. parseMdyTime() reads
 * month/day/year text with an optional 12- or 24-hour time. parseMdy() accepts only text whose
 * parsed moment falls at midnight.
 */
#include "base/DateFormat.h"

#include <QTest>

class TestDateFormat : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const QDateTime morning(QDate(2023, 3, 4), QTime(10, 39, 59));
        const QDateTime evening(QDate(2023, 3, 4), QTime(22, 5, 7));
        const QDateTime midnight(QDate(2024, 12, 31), QTime(0, 1, 2));
        // mm, dd and yyyy are month, day and year, and nn is minutes.
        QTest::newRow("date") << morning << "mm/dd/yyyy"
                              << "03/04/2023";
        QTest::newRow("collection time") << morning << "mm/dd/yyyy hh:nn:ss am/pm"
                                         << "03/04/2023 10:39:59 am";
        QTest::newRow("evening pm") << evening << "mm/dd/yyyy hh:nn:ss am/pm"
                                    << "03/04/2023 10:05:07 pm";
        QTest::newRow("upper AM/PM") << evening << "mm/dd/yyyy hh:nn:ss AM/PM"
                                     << "03/04/2023 10:05:07 PM";
        // With am/pm, hour 0 shows as 12.
        QTest::newRow("midnight is 12") << midnight << "hh:nn am/pm"
                                        << "12:01 am";
        QTest::newRow("list time") << evening << "mmm/dd/yyyy hh:nn am/pm"
                                   << "Mar/04/2023 10:05 pm";
        // Uppercase HH and NN format the same as lowercase.
        QTest::newRow("label upper tokens") << evening << "mmm/dd/yyyy HH:NN am/pm"
                                            << "Mar/04/2023 10:05 pm";
        QTest::newRow("clock") << evening << "dddd, mmmm/dd/yyyy hh:nn:ss am/pm"
                               << "Saturday, March/04/2023 10:05:07 pm";
        QTest::newRow("short day") << evening << "ddd, mmm/dd/yyyy hh:nn:ss am/pm"
                                   << "Sat, Mar/04/2023 10:05:07 pm";
        // mm straight after hh means minutes. With no am/pm the hour is in 24-hour form, so
        // 22:05:07 gives 220507.
        QTest::newRow("probe id, mm after hh is minutes") << evening << "yymmdd-hhmmss"
                                                          << "230304-220507";
        QTest::newRow("24 hour without am/pm") << evening << "hh:nn"
                                               << "22:05";
        QTest::newRow("single digits") << morning << "m/d/yy h:n:s"
                                       << "3/4/23 10:39:59";
        // Text inside single quotes is copied as it stands.
        QTest::newRow("quoted literal") << morning << "'day' dd"
                                        << "day 04";
        QTest::newRow("compact") << midnight << "yyyymmdd"
                                 << "20241231";
    }
    void format()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(DateFormat::format(moment, pattern), text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("date") << "03/04/2023" << QDateTime(QDate(2023, 3, 4), QTime(0, 0));
        QTest::newRow("short date") << "3/4/2023" << QDateTime(QDate(2023, 3, 4), QTime(0, 0));
        QTest::newRow("time pm") << "03/04/2023 10:05:07 PM" << QDateTime(QDate(2023, 3, 4), QTime(22, 5, 7));
        // 12 am parses as hour 0.
        QTest::newRow("time am lower")
            << "03/04/2023 12:39:59 am" << QDateTime(QDate(2023, 3, 4), QTime(0, 39, 59));
        QTest::newRow("24 hour") << "03/04/2023 22:05" << QDateTime(QDate(2023, 3, 4), QTime(22, 5));
        QTest::newRow("leap day of a leap year")
            << "02/29/2024" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        // February 29 of a common year is refused and gives a null QDateTime, as does every
        // invalid row.
        QTest::newRow("leap day of a common year") << "02/29/2023" << QDateTime();
        QTest::newRow("month 13") << "13/01/2023" << QDateTime();
        QTest::newRow("letters") << "ab/cd/efgh" << QDateTime();
        // An hour above 12 combined with PM is refused.
        QTest::newRow("hour 13 pm") << "03/04/2023 13:00 PM" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        QCOMPARE(DateFormat::parseMdyTime(text), moment);
        // parseMdy is expected to be valid only where the parsed moment is midnight. So "12:39:59
        // am", which parses to 00:39:59, must fail it.
        QCOMPARE(DateFormat::parseMdy(text).isValid(), moment.isValid() && moment.time() == QTime(0, 0));
    }
};

QTEST_GUILESS_MAIN(TestDateFormat)
#include "TestDateFormat.moc"

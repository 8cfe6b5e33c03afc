/*
 * Checks the pure record helpers with table-driven rows: the remote lab number built from
 * workstation, index and date, the radix conversion behind it, patient age from a birth date,
 * date-text validation, and the nine-line parameter text. Each _data slot adds one row per case,
 * and its matching slot fetches the columns and compares one call's result, so a new case needs
 * only a new row.
 */
#include "store/PatientAge.h"
#include "store/RecordTexts.h"
#include "store/RemoteLabId.h"

#include <QTest>

class TestRecordRules : public QObject
{
    Q_OBJECT
private slots:
    // The decimal digits are the workstation, then the day count from 10/24/2016, then the index
    // modulo 10000 as four digits. That number is converted to base 36 and padded with leading
    // zeros to eight characters. For example, workstation 12 and index 57 on 3/4/2023 give 12,
    // 2322 and 0057, which is 1223220057, or K89UMX, so the result is 00K89UMX.
    void remoteLabId_data()
    {
        QTest::addColumn<qint64>("workstation");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("rlabid");
        QTest::newRow("workstation 12") << qint64(12) << qint64(57) << QDate(2023, 3, 4) << "00K89UMX";
        QTest::newRow("no workstation") << qint64(0) << qint64(57) << QDate(2023, 3, 4) << "000DTOPL";
        QTest::newRow("index modulo 10000") << qint64(0) << qint64(10057) << QDate(2023, 3, 4) << "000DTOPL";
        QTest::newRow("first day, first index")
            << qint64(0) << qint64(1) << QDate(2016, 10, 24) << "00000001";
        // A date one day before the first gives an empty string instead of a number.
        QTest::newRow("before the first day") << qint64(0) << qint64(1) << QDate(2016, 10, 23) << "";
        // Twelve nines, then 2322, then 0001 make a 20-digit number, more than the 19 digits of
        // the largest 64-bit value, so this row shows the conversion works on digit text. The
        // expected text comes from ConvertRadix itself.
        QTest::newRow("huge workstation does not overflow")
            << qint64(999999999999) << qint64(1) << QDate(2023, 3, 4)
            << RemoteLabId::ConvertRadix("99999999999923220001", 10, 36);
    }
    void remoteLabId()
    {
        QFETCH(qint64, workstation);
        QFETCH(qint64, index);
        QFETCH(QDate, date);
        QFETCH(QString, rlabid);
        QCOMPARE(RemoteLabId::MakeRemoteLabId(workstation, index, date), rlabid);
    }

    // Digits are passed as text. A sign, a digit outside the source base or empty input gives an
    // empty result, and zero gives "0".
    void convertRadix_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result");
        QTest::newRow("decimal to 36") << "1223220057" << 10 << 36 << "K89UMX";
        QTest::newRow("zero") << "0" << 10 << 36 << "0";
        QTest::newRow("36 back to decimal") << "K89UMX" << 36 << 10 << "1223220057";
        QTest::newRow("minus sign") << "-12" << 10 << 36 << "";
        // In base 61, "z" is the last digit, 60, while lower-case "u" is refused.
        QTest::newRow("lower-case u is not a digit") << "u" << 61 << 10 << "";
        QTest::newRow("last digit of base 61") << "z" << 61 << 10 << "60";
        QTest::newRow("digit beyond the base") << "19A" << 10 << 36 << "";
        QTest::newRow("empty") << "" << 10 << 36 << "";
    }
    void convertRadix()
    {
        QFETCH(QString, digits);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, result);
        QCOMPARE(RemoteLabId::ConvertRadix(digits, from, to), result);
    }

    // The unit steps up with the days lived. Under 14 days, age counts days; from 14 to 29 it
    // counts whole weeks (14 gives 2, 29 gives 4); from 30 to 364 it counts months (30 gives 1,
    // 364 gives 12). After that it counts whole years, and a year is reached on the birthday
    // itself.
    void age_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("unit");
        const QDate today(2023, 3, 4);
        auto daysAgo = [&](int days) { return today.addDays(-days).toString("MM/dd/yyyy"); };
        QTest::newRow("13 days") << daysAgo(13) << today << 13 << "D";
        QTest::newRow("14 days") << daysAgo(14) << today << 2 << "W";
        QTest::newRow("29 days") << daysAgo(29) << today << 4 << "W";
        QTest::newRow("30 days") << daysAgo(30) << today << 1 << "M";
        QTest::newRow("364 days") << daysAgo(364) << today << 12 << "M";
        QTest::newRow("birthday counts") << "03/04/1980" << today << 43 << "Y";
        QTest::newRow("day before birthday") << "03/04/1980" << QDate(2023, 3, 3) << 42 << "Y";
        QTest::newRow("born today") << daysAgo(0) << today << 0 << "D";
        // A future birth date gives negative days, and text that is no date gives 0 years.
        QTest::newRow("future") << "03/10/2023" << today << -6 << "D";
        QTest::newRow("not a date") << "ab/cd/efgh" << today << 0 << "Y";
        QTest::newRow("leap day of a common year") << "02/29/2023" << today << 0 << "Y";
    }
    void age()
    {
        QFETCH(QString, birth);
        QFETCH(QDate, today);
        QFETCH(int, value);
        QFETCH(QString, unit);
        const PatientAge::Age age = PatientAge::AgeFromBirthDate(birth, today);
        QCOMPARE(age.value, value);
        QCOMPARE(age.unit, unit);
    }

    // The text must be exactly MM/dd/yyyy. Leap years follow the calendar (1900 is not leap, 2000
    // is), month 00 and year 1849 fail, and the separator characters are not checked.
    void validDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("02/29/2023") << "02/29/2023" << false;
        QTest::newRow("02/29/2024") << "02/29/2024" << true;
        QTest::newRow("02/29/1900") << "02/29/1900" << false;
        QTest::newRow("02/29/2000") << "02/29/2000" << true;
        QTest::newRow("00/10/2000") << "00/10/2000" << false;
        QTest::newRow("01/15/1849") << "01/15/1849" << false;
        QTest::newRow("separators not tested") << "12-31-1999" << true;
        QTest::newRow("short form") << "3/4/2023" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validDateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(PatientAge::IsValidDateText(text), valid);
    }

    void paramsText()
    {
        // Missing trailing values are written as empty P7 to P9 lines, each ended by CRLF. Reading
        // ignores the case of the key and accepts a lone LF or CR as a line end.
        const QString text = RecordTexts::paramsText({"70", "180", "", "", "", "YES"});
        QCOMPARE(text, QString("P1=70\r\nP2=180\r\nP3=\r\nP4=\r\nP5=\r\nP6=YES\r\nP7=\r\nP8=\r\nP9=\r\n"));
        QCOMPARE(RecordTexts::paramValues(text), QStringList({"70", "180", "", "", "", "YES", "", "", ""}));
        QCOMPARE(RecordTexts::paramValues("p2=5\nP9=NO\r"),
                 QStringList({"", "5", "", "", "", "", "", "", "NO"}));
        // lineValue matches the name case-insensitively in lines split at CR, so GLU finds
        // "glu=x".
        QCOMPARE(RecordTexts::lineValue("CBC=03/04/2023 10:39:59 am\rglu=x", "GLU"), QString("x"));
    }
};

QTEST_GUILESS_MAIN(TestRecordRules)
#include "TestRecordRules.moc"

/*
 * Tests Gzip. It checks round trips, concatenated members and the rejection of bad streams. Each
 * rejection throws a FieldpostError whose message names the reason. It also checks the
 * decompressed size bound.
 */
#include "base/Errors.h"
#include "base/Gzip.h"

#include <QRandomGenerator>
#include <QTest>

class TestGzip : public QObject
{
    Q_OBJECT
private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The fixed seed of 7 gives the same noise on every run, and random bytes do not compress.
        QByteArray noise(300000, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char& byte : noise)
            byte = char(generator.bounded(256));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("<z:row GCODE='CBC'/>\r\n").repeated(5000);
        QTest::newRow("incompressible") << noise;
    }
    void roundTrips()
    {
        QFETCH(QByteArray, data);
        const QByteArray packed = Gzip::compress(data);
        // gzip magic, deflate, and the "best compression" flag of level 9
        QCOMPARE(packed.left(3), QByteArray("\x1f\x8b\x08"));
        QCOMPARE(int(packed[8]), 2);
        QCOMPARE(Gzip::decompress(packed), data);
    }

    void readsConcatenatedMembers()
    {
        // Two members decompress back to back into one result.
        QCOMPARE(Gzip::decompress(Gzip::compress("abc") + Gzip::compress("def")), QByteArray("abcdef"));
    }

    void refusesBadStreams_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        const QByteArray good = Gzip::compress(QByteArray("catalogue row ").repeated(1000));
        QByteArray flipped = good;
        // The trailer holds the CRC-32 and then the size, 4 bytes each, so the byte 6 from the end
        // lies in the CRC and the error must mention "check".
        flipped[flipped.size() - 6] = char(flipped[flipped.size() - 6] ^ 0x55);
        QTest::newRow("empty") << QByteArray() << "not gzip";
        QTest::newRow("plain text") << QByteArray("<xml/>") << "not gzip";
        QTest::newRow("truncated") << good.left(good.size() / 2) << "truncated";
        // Losing the 4-byte size field counts as truncated.
        QTest::newRow("no trailer") << good.left(good.size() - 4) << "truncated";
        QTest::newRow("wrong checksum") << flipped << "check";
        // Bytes after a complete member that do not form a member are refused, unlike the second
        // member read above.
        QTest::newRow("trailing bytes") << good + "junk"
                                        << "follow";
    }
    void refusesBadStreams()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        try {
            Gzip::decompress(data);
            QFAIL("a bad stream was decompressed");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    void stopsAtTheSizeBound()
    {
        // 8 MiB of zeros compress to under 20000 bytes. A 1 MiB bound must throw, while a bound
        // equal to the exact size succeeds, so the bound is inclusive.
        const QByteArray bomb = Gzip::compress(QByteArray(8 * 1024 * 1024, '\0'));
        QVERIFY(bomb.size() < 20000);
        QVERIFY_THROWS_EXCEPTION(FieldpostError, Gzip::decompress(bomb, 1024 * 1024));
        QCOMPARE(Gzip::decompress(bomb, 8 * 1024 * 1024).size(), 8 * 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestGzip)
#include "TestGzip.moc"

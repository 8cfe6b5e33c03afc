#include "import/hl7/THL7.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace {
qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}
} // namespace

// The memory a message costs, as the growth of the process's peak resident size: a program of
// its own, so no other test's peak hides it.
class TestHl7Memory : public QObject
{
    Q_OBJECT
private slots:
    // One-letter fields give the largest view a file of its size can ask for: each two bytes of
    // the file become a line of the view. The whole parse, view, index and saved hl7.ini included,
    // must stay within a small multiple of the file (about 13 times here, the view itself 7).
    void denseFieldsStayWithinAMultipleOfTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("dense.hl7");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MSH|^~\\&\rZZ1");
        QByteArray chunk;
        for (int i = 0; i < 32 * 1024; ++i)
            chunk += "|a";
        const qint64 fileBytes = 10 * 1024 * 1024;
        while (file.size() < fileBytes)
            QCOMPARE(file.write(chunk), chunk.size());
        file.close();
        chunk.clear();

        const qint64 before = peakResidentBytes();
        THL7 parser{ProgramFolder(dir.path())};
        parser.LoadMessage(path, true);
        QVERIFY(parser.isLoaded());
        QCOMPARE(parser.GetValue("ZZ1.5000000"), "a");
        const qint64 growth = peakResidentBytes() - before;
        qInfo("peak resident size grew by %.1f MB for a %.1f MB file (%.1f times)",
              double(growth) / (1 << 20), double(file.size()) / (1 << 20),
              double(growth) / double(file.size()));
        QVERIFY2(growth < 20 * file.size(), qPrintable(QString::number(growth)));
    }
};

QTEST_GUILESS_MAIN(TestHl7Memory)
#include "TestHl7Memory.moc"

/*
 * Tests TextFile: text is stored as Windows-1252 and read back, a missing file is told apart from
 * an unreadable one, and a failed write leaves any earlier file untouched with no temporary file
 * behind. FileSizeLimit makes the disk-full case: for its lifetime it lowers this process's
 * file-size limit, so a large write fails. It restores the limit on destruction, so each test must
 * end its scope before checking the directory.
 */
#include "base/Errors.h"
#include "base/TextFile.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {
// Files of this process may not grow past a few bytes while it lives, so a write fails on the
// disk's side the way a full disk does.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored so that passing the limit makes the write fail instead of ending the
    // process. Only the soft limit is lowered, and the hard limit is kept from the saved values.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no signal comes while the old handler is back
    // and the limit is still low.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    void storesWindows1252()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        const QString text = QStringLiteral("Gr\u00F6\u00DFe=5 \u20AC\r\n");
        TextFile::write(path, text);
        // ö, ß and € each take one byte (F6, DF and 80), and CR LF is written unchanged.
        QCOMPARE(TestData::readFile(path), QByteArray("Gr\xF6\xDF"
                                                      "e=5 \x80\r\n"));
        QCOMPARE(TextFile::read(path), text);
        QCOMPARE(TextFile::readIfPresent(path), std::optional<QString>(text));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("none.txt");
        // A missing file is not an error for readIfPresent, but read throws with the path in the
        // message.
        QCOMPARE(TextFile::readIfPresent(path), std::nullopt);
        try {
            TextFile::read(path);
            QFAIL("a missing file was read");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
    }

    void unreadableFileIsNotTakenForMissing()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        // A directory exists but cannot be read as a file, so this must throw rather than return
        // nullopt.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, TextFile::readIfPresent(dir.filePath("folder")));
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("oldFile");
        // 64 KiB of text against a 1024-byte limit fails partway through the write, while the
        // 10-byte case fails only because the parent folder does not exist.
        QTest::newRow("disk full") << "a.txt" << qsizetype(64 * 1024) << true;
        QTest::newRow("folder missing") << "no/folder/a.txt" << qsizetype(10) << false;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(qsizetype, size);
        QFETCH(bool, oldFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (oldFile)
            TestData::writeFile(path, "old");
        QString message;
        {
            // The scope ends before the checks so that later file reads run without the limit.
            FileSizeLimit limit(1024);
            try {
                TextFile::write(path, QString(size, u'x'));
            } catch (const FieldpostError& error) {
                message = error.message();
            }
        }
        QVERIFY2(message.contains(path), qPrintable(message));
        // The old file stays as it was and the temporary file goes with the failure.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), oldFile ? 1 : 0);
        if (oldFile)
            QCOMPARE(TestData::readFile(path), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "TestTextFile.moc"

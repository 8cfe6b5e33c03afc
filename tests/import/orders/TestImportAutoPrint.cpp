#include "base/AnsiText.h"
#include "print/PatientLabelPrinter.h"
#include "tests/import/orders/ImportFixture.h"
#include "tests/print/CupsCapture.h"
#include "tests/print/LabelsPrinted.h"

#include <QRegularExpression>
#include <QTest>

namespace {
const QString kQueue = QStringLiteral("LABELS");
}

// "Auto Print Labels" on the test CUPS daemon: each stored patient's labels reach the label queue
// as the label printer driver makes them, in the order the patients were imported.
class TestImportAutoPrint : public QObject
{
    Q_OBJECT

    // The label streams of the imported patient of that last name, as the driver makes them now.
    static QList<QByteArray> labelsOf(ImportFixture& f, const QString& lastName)
    {
        TDM& dm = f.dm();
        Dataset& patients = dm.records().tbPats;
        if (!patients.Locate(QStringLiteral("PLAST"), lastName))
            return {};
        QList<QByteArray> streams;
        for (const QString& stream :
             PatientLabelPrinter(dm.labelDriver(), dm.database(), dm.settings(), dm.records(), dm.account())
                 .PatientLabelStreams())
            streams.append(AnsiText::encode(stream));
        return streams;
    }

private slots:
    void initTestCase() { REQUIRE_TEST_CUPS(); }

    void storedPatientsPrintTheirLabelsInImportOrder()
    {
        ImportFixture f;
        CupsCapture::clear(kQueue);
        f.drop("anna.txt", delimitedOrder({{1, "ANNA"}}));
        f.drop("rejected.txt", delimitedOrder({{1, "NOBODY"}, {7, ""}}));
        f.drop("ben.hl7", hl7Order("\r").replace("DOE^JOHN^PAUL", "ROE^BEN"));
        const ImportRunResult result = f.run(true);
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.rejected, 1);

        // the log tells the order the folder gave the files in
        QStringList order;
        const QRegularExpression imported(QStringLiteral("Patient imported : .* (\\w+)\r"));
        for (auto match = imported.globalMatch(f.log()); match.hasNext();)
            order.append(match.next().captured(1));
        QCOMPARE(order.size(), 2);
        QList<QByteArray> expected;
        for (const QString& lastName : order)
            expected += labelsOf(f, lastName);
        QVERIFY(!expected.isEmpty());

        const QList<QByteArray> printed = labelsPrinted(f.dm(), kQueue);
        QCOMPARE(printed, expected);
        const QByteArray all = printed.join();
        QVERIFY(all.contains("\"DOE, ANNA\"") && all.contains("\"ROE, BEN"));
        QVERIFY(all.contains("GLU TEST") && all.contains("BUN TEST"));
        QVERIFY2(!all.contains("NOBODY"), "a rejected order prints nothing");
    }
};

QTEST_GUILESS_MAIN(TestImportAutoPrint)
#include "TestImportAutoPrint.moc"

/*
 * Implements the PdfCheck readers by running poppler's command-line tools through QProcess and
 * decoding barcodes with ZXing. run waits up to 60 seconds and warns on a failed or non-zero exit.
 * It still returns whatever standard output there was, so callers see an empty or partial result
 * rather than an error. barcodes renders one page to a grayscale PNG in a temporary folder and
 * converts ZXing's pixel positions to inches.
 */
#include "tests/print/PdfCheck.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {
// Render resolution; dividing a pixel position by it gives inches, so pixel 600 is 2 inches.
constexpr int kDotsPerInch = 300;

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

int PdfCheck::pageCount(const QString& pdf)
{
    // The count follows pdfinfo's "Pages:" label; -1 means no such line was printed, as when
    // pdfinfo fails.
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

QString PdfCheck::pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    // With -f and -l both set to the page, only that page is read; "-" sends the text to standard
    // output.
    return run(QStringLiteral("pdftotext"), {"-layout", "-f", n, "-l", n, pdf, "-"});
}

QList<PdfCheck::Decoded> PdfCheck::barcodes(const QString& pdf, int page)
{
    QTemporaryDir dir;
    const QString n = QString::number(page);
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {"-r", QString::number(kDotsPerInch), "-gray", "-png", "-singlefile", "-f", n, "-l", n, pdf, prefix});
    const QImage image = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    // Only PDF417 and Code 39 are sought. Rotation is off, so symbols must be upright, and Code 39
    // check characters are validated.
    hints.setFormats(ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::Code39);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    hints.setValidateCode39CheckSum(true);
    // Decoded bytes are taken as ISO-8859-1, matching the fromLatin1 conversion below.
    hints.setCharacterSet("ISO-8859-1");
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    QList<Decoded> found;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        const ZXing::ByteArray& bytes = result.bytes();
        const auto corner = result.position().topLeft();
        found.append(
            {QString::fromLatin1(ZXing::ToString(result.format())),
             QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
             QPointF(double(corner.x) / kDotsPerInch, double(corner.y) / kDotsPerInch)});
    }
    return found;
}

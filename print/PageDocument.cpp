#include "print/PageDocument.h"

#include "base/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

void PageDocument::paintPage(QPainter& painter, int index, double dotsPerInch) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // layout is in inches and font units; the device sees its own dots
    painter.scale(dotsPerInch / kUnitsPerInch, dotsPerInch / kUnitsPerInch);
    const auto units = [](const QRectF& r) {
        return QRectF(r.x() * kUnitsPerInch, r.y() * kUnitsPerInch, r.width() * kUnitsPerInch,
                      r.height() * kUnitsPerInch);
    };
    for (const Item& item : m_pages.at(index)) {
        switch (item.kind) {
        case Item::Kind::Text:
            painter.setFont(item.font);
            painter.setPen(Qt::black);
            painter.drawText(units(item.rect), item.alignment | Qt::TextDontClip, item.text);
            break;
        case Item::Kind::Line:
            painter.setPen(QPen(Qt::black, 0.01 * kUnitsPerInch));
            painter.drawLine(QLineF(item.line.p1() * kUnitsPerInch, item.line.p2() * kUnitsPerInch));
            break;
        case Item::Kind::Fill:
            painter.fillRect(units(item.rect), Qt::black);
            break;
        case Item::Kind::Frame:
            painter.setPen(QPen(Qt::black, 0.01 * kUnitsPerInch));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(units(item.rect));
            break;
        case Item::Kind::Image:
            painter.drawImage(units(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

QByteArray PageDocument::toPdf(const QString& title) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Fieldpost"));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        for (int i = 0; i < pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, i, writer.resolution());
        }
    }
    return bytes;
}

void PageDocument::savePdf(const QString& path, const QString& title) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toPdf(title)) < 0 || !file.commit())
        throw FieldpostError(
            QStringLiteral("The PDF file \"%1\" could not be written: %2").arg(path, file.errorString()));
}

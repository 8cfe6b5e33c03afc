/*
 * Draws the repeated page header for the order list and the barcode sheet. The constructor takes a
 * snapshot of the account settings, the list time and the logos, so settings are read once per
 * report rather than once per page. PageNewPage draws the order barcode, the logos, the page
 * number and the rule at fixed positions. It then writes the title block as a two-column table
 * and, in list mode, switches to the list's columns.
 */
#include "print/ReportHeader.h"

#include "print/BarcodeSymbol.h"
#include "print/PageComposer.h"
#include "print/ReportState.h"
#include "store/Account.h"
#include "store/Settings.h"

namespace {
// Bar geometry is in the page's units. The barcode's width grows with the symbol, as code.width()
// times the narrow bar, while its height stays 0.3.
constexpr double kNarrowBar = 0.012;
constexpr double kBarHeight = 0.3;
const QPointF kBarcodeAt(5.75, 1.25);
const QRectF kMakerLogoRect(QPointF(6.5, 10.0), QPointF(7.75, 10.6));
const QRectF kLabLogoRect(QPointF(5.75, 0.2), QPointF(7.5, 1.2));
const QString kTimes = QStringLiteral("Times New Roman");
const QString kCourier = QStringLiteral("Courier New");
} // namespace

ReportHeader::ReportHeader(const ProgramFolder& folder, const Settings& settings, const Account& account,
                           const ReportState& state, const QString& orderId)
    : m_settings(settings), m_account(account), m_state(state), m_orderId(orderId),
      m_accountId(settings.GetSetting(QStringLiteral("USER.ACCOUNTID"))),
      m_phone(settings.GetSetting(QStringLiteral("USER.PHONE1"))),
      m_fax(settings.GetSetting(QStringLiteral("USER.FAX1"))),
      m_labLogo(folder.filePath(QLatin1String(kLabLogo))),
      m_makerLogo(folder.filePath(QLatin1String(kMakerLogo)))
{
    reReadListTime();
}

void ReportHeader::reReadListTime()
{
    m_listTime = m_settings.GetSetting(QStringLiteral("LIST.TIME"));
}

QString ReportHeader::title() const
{
    return m_state.FinalListMode
               ? m_state.VersionText + QStringLiteral(" - FINAL PATIENT LIST - ") + m_orderId
               : m_state.VersionText + QStringLiteral(" - PRELIMINARY PATIENT LIST");
}

void ReportHeader::PageNewPage(PageComposer& page) const
{
    const BarcodeSymbol code = BarcodeSymbol::code39(m_orderId);
    const QRectF bars(kBarcodeAt, QSizeF(code.width() * kNarrowBar, kBarHeight));
    page.drawBarcode(code, bars);
    const QFont plain = PageComposer::font(kCourier, 8);
    // The order identifier is written as plain text 0.02 below the bars, starting at their left
    // edge.
    page.drawText(QPointF(bars.left(), bars.bottom() + 0.02), m_orderId, plain);

    page.drawPicture(kMakerLogoRect, m_makerLogo);
    page.drawPicture(kLabLogoRect, m_labLogo);
    page.drawText(QPointF(7.3, 0.25), QStringLiteral("Page %1").arg(page.pageNumber()),
                  PageComposer::font(kCourier, 10));
    page.drawLine(QPointF(0.25, 2.5), QPointF(8.25, 2.5));

    // The format must be set before the table lines below; each row fills a label column and a
    // value column.
    page.setTableFormat(QStringLiteral("<1.5|<3"));
    page.setFont(PageComposer::font(kTimes, 17));
    page.writeLine(QStringLiteral("Tavorin - vs ") + QLatin1String(ReportState::kProgramVersion));
    page.setFont(PageComposer::font(kTimes, 14));
    page.writeLine(title());
    page.setFont(PageComposer::font(kTimes, 13));
    const QString row = QStringLiteral("~%1|#%2");
    page.writeTableLine(row.arg(QStringLiteral("Account Name"), m_account.name));
    page.writeTableLine(
        row.arg(QStringLiteral("Lab Account"), m_accountId + QStringLiteral(" / ") + m_account.number));
    page.writeTableLine(row.arg(QStringLiteral("Phone/Fax"), m_phone + QStringLiteral(" / ") + m_fax));
    page.writeTableLine(row.arg(QStringLiteral("Date"), m_listTime));
    page.writeLine(QString());

    // In barcode sheet mode the page is left with the two-column format and the size-13 font of
    // the account table.
    if (!m_state.BarcodeSheetMode) {
        page.setFont(PageComposer::font(kCourier, 10));
        page.setTableFormat(QLatin1String(kListColumns));
        page.writeTableLine(QStringLiteral("LabID|Patient Name|Sex|Age|TAVO Code|Procedure|Dept"));
    }
}

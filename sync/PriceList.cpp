/*
 * Holds the account's price list, fetched from the laboratory's REMOTE_PROC_QUOTE answer. The
 * answer is moved out of the link's shared table so only this object keeps it. A single
 * like-filter narrows the list, either on the start of the code or on a text anywhere in the
 * description. columns maps each grid title to its answer column.
 */
#include "sync/PriceList.h"

#include "link/RemoteLink.h"

const QList<PriceList::Column>& PriceList::columns()
{
    static const QList<Column> grid = {
        {QStringLiteral("TAVO-CODE"), QStringLiteral("GCODE"), false, -1},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("DESCRIPTION"), false, -1},
        {QStringLiteral("LIST_PRICE"), QStringLiteral("DLIST_PRICE"), true, 2},
        {QStringLiteral("DISCOUNT_PRICE"), QStringLiteral("DISCOUNT_PRICE"), true, 2},
        {QStringLiteral("SPECIAL_PRICE"), QStringLiteral("SPECIAL_PRICE"), true, 2},
        {QStringLiteral("DEPT_NAME"), QStringLiteral("DEPTNAME"), false, -1}};
    return grid;
}

PriceList::PriceList(RemoteLink& link) : m_link(link) {}

bool PriceList::fetch()
{
    m_table.clear();
    const std::optional<QString> account = m_link.accountLiteral();
    if (!account)
        return false;
    m_link.RemoteQuery(QStringLiteral("SELECT GCODE,DESCRIPTION,DLIST_PRICE,DDS_PRICE AS DISCOUNT_PRICE,"
                                      "DSP_PRICE AS SPECIAL_PRICE,DEPTNAME FROM REMOTE_PROC_QUOTE(%1)")
                           .arg(*account));
    if (!m_link.RemoteOk())
        return false;
    // Moving the answer and then clearing the link's table leaves the prices nowhere but here.
    m_table = std::move(m_link.vt());
    m_link.vt().clear();
    m_table.first();
    return true;
}

void PriceList::filterByCode(const QString& typed)
{
    // The pattern "%1%" with "AB" gives "AB%", which matches codes starting with AB.
    setFilter(QStringLiteral("GCODE"), QStringLiteral("%1%"), typed);
}

void PriceList::filterByDescription(const QString& typed)
{
    // The pattern "%%1%" gives "%AB%": the leading % is not a placeholder, so AB may appear
    // anywhere in the description.
    setFilter(QStringLiteral("description"), QStringLiteral("%%1%"), typed);
}

void PriceList::setFilter(const QString& column, const QString& pattern, const QString& typed)
{
    if (typed.trimmed().isEmpty() || !m_table.hasColumn(column)) {
        removeFilter();
        return;
    }
    QString quoted = pattern.arg(typed);
    // Quotes are doubled after the text is inserted, so A'B becomes A''B inside the literal.
    quoted.replace(u'\'', QStringLiteral("''"));
    m_table.setFilter(QStringLiteral("%1 like '%2'").arg(column, quoted));
}

void PriceList::removeFilter()
{
    if (!m_table.filter().isEmpty())
        m_table.removeFilter();
}

void PriceList::close()
{
    m_table.clear();
}

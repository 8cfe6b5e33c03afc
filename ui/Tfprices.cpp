/*
 * Runs the price list dialog. The PriceList in m_prices holds the rows, and a MemoryTableModel
 * shows its table in the grid. Each handler changes the PriceList (fetch, filter by code or
 * description, remove the filter, close) and then calls showRows, so the model re-reads the table.
 * Both search boxes take upper case through EntryValidator, and every way of closing passes
 * through done, which empties the list and the boxes.
 */
#include "ui/Tfprices.h"

#include "ui/BusyIndicator.h"
#include "ui/Captions.h"
#include "ui/EntryValidator.h"
#include "ui/MemoryTableModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Copies PriceList's column definitions into the model's column form in the same order, so the
// grid's column positions follow PriceList::columns.
QList<MemoryTableModel::Column> gridColumns()
{
    QList<MemoryTableModel::Column> columns;
    for (const PriceList::Column& column : PriceList::columns())
        columns.append({column.title, column.name, column.rightAligned, column.decimals});
    return columns;
}

QLineEdit* searchBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setValidator(new EntryValidator(EntryValidator::Case::Upper, box));
    return box;
}

QPushButton* button(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off, so pressing Enter in a search box does not press a button of the
    // dialog.
    b->setAutoDefault(false);
    return b;
}
} // namespace

Tfprices::Tfprices(RemoteLink& link, QWidget* parent) : QDialog(parent), m_prices(link)
{
    setObjectName(QStringLiteral("Tfprices"));
    setWindowTitle(QStringLiteral("Procs Prices"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* get = button(QStringLiteral("Get Account Prices"), "btGetPrices");
    top->addWidget(get);
    m_code = searchBox("Edit1");
    m_description = searchBox("Edit2");
    top->addWidget(Captions::captionFor(m_code, QStringLiteral("Search Code")));
    top->addWidget(m_code);
    top->addWidget(Captions::captionFor(m_description, QStringLiteral("Search Description")));
    top->addWidget(m_description, 1);
    auto* clean = button(QStringLiteral("x"), "btClean");
    clean->setAccessibleName(QStringLiteral("Clear the search"));
    top->addWidget(clean);
    layout->addLayout(top);

    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("bar"));
    // A range of 0 to 0 makes Qt draw a busy bar with no percentage; the bar stays hidden and is
    // handed to BusyIndicator during a fetch.
    m_bar->setRange(0, 0);
    m_bar->hide();
    layout->addWidget(m_bar);

    m_model = new MemoryTableModel(m_prices.table(), gridColumns(), this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Account prices"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Column 1, the second of PriceList's columns, takes up the spare width.
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);

    auto* close = button(QStringLiteral("Close"), "btClose");
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(get, &QPushButton::clicked, this, &Tfprices::btGetPricesClick);
    connect(clean, &QPushButton::clicked, this, &Tfprices::btCleanClick);
    // Close goes through reject, and therefore through done, which clears the list.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // the filter follows the box's text as it is after each key
    connect(m_code, &QLineEdit::textEdited, this, &Tfprices::Edit1KeyPress);
    connect(m_description, &QLineEdit::textEdited, this, &Tfprices::Edit2KeyPress);
    resize(900, 560);
}

void Tfprices::btGetPricesClick()
{
    // The indicator lives until the handler returns, so it covers both the fetch and the redraw.
    const BusyIndicator busy(m_bar);
    // The boxes are emptied before the fetch, so they keep no text from an earlier search.
    m_code->clear();
    m_description->clear();
    m_prices.fetch();
    showRows();
}

void Tfprices::Edit1KeyPress()
{
    // The filter gets the box's whole text after the key, including an empty text once the box is
    // cleared.
    m_prices.filterByCode(m_code->text());
    showRows();
}

void Tfprices::Edit2KeyPress()
{
    m_prices.filterByDescription(m_description->text());
    showRows();
}

void Tfprices::btCleanClick()
{
    m_prices.removeFilter();
    m_code->clear();
    m_description->clear();
    showRows();
}

void Tfprices::showRows()
{
    m_model->refresh();
}

// Accept, reject, Escape and the Close button all end in done, so FormClose runs on each close.
void Tfprices::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void Tfprices::FormClose()
{
    // The fetched prices are dropped here, and the next opening starts with an empty grid until
    // the prices are fetched again.
    m_prices.close();
    m_code->clear();
    m_description->clear();
    showRows();
}

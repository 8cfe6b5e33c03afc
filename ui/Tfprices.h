#pragma once

#include "sync/PriceList.h"

#include <QDialog>

class MemoryTableModel;
class QLineEdit;
class QProgressBar;
class QTableView;

// The account's price list: fetched on request, filtered by code or description, forgotten
// when the window closes.
class Tfprices : public QDialog
{
    Q_OBJECT
public:
    explicit Tfprices(RemoteLink& link, QWidget* parent = nullptr);

    void btGetPricesClick();
    void btCleanClick();
    const PriceList& prices() const { return m_prices; }

protected:
    void done(int result) override;

private:
    void Edit1KeyPress();
    void Edit2KeyPress();
    void FormClose();
    void showRows();

    PriceList m_prices;
    MemoryTableModel* m_model;
    QTableView* m_grid;
    QLineEdit* m_code;
    QLineEdit* m_description;
    QProgressBar* m_bar;
};

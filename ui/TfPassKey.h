#pragma once

#include <QDialog>

class PriceAccess;
class QLineEdit;

// The pass key prompt before the price list and the maintenance panel. Every opening starts
// refused; only Enter on the account's key accepts.
class TfPassKey : public QDialog
{
    Q_OBJECT
public:
    TfPassKey(const PriceAccess& access, QWidget* parent = nullptr);

    // Shows the prompt modally; true when the account's key was entered.
    bool ask();
    bool keyAccepted() const { return m_accepted; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Edit1KeyPress();

    const PriceAccess& m_access;
    QLineEdit* m_entry;
    bool m_accepted = false;
};

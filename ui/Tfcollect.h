#pragma once

#include "store/CollectionTimes.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QListWidget;
class QTimeEdit;
class TDM;

// The collection date and time dialog: sets when the specimen of each ticked procedure of the
// current patient was collected. Closing writes the times only when one was applied.
class Tfcollect : public QDialog
{
    Q_OBJECT
public:
    explicit Tfcollect(TDM& dm, QWidget* parent = nullptr);

    // Loads the current patient's times; false, with nothing loaded, when there is no patient.
    bool FormShow();
    void btCorrectClick();
    void btCloseClick();
    // Escape closes as Close does, so applied times are not lost.
    void reject() override;

    QListWidget* list() const { return m_list; }

private:
    void showLines();

    TDM& m_dm;
    std::optional<CollectionTimes> m_times;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QListWidget* m_list = nullptr;
};

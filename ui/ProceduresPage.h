#pragma once

#include "store/CatalogueSearch.h"
#include "workstation/ProcedureSelection.h"

#include <QWidget>

class DatasetGrid;
class QLabel;
class QLineEdit;
class QTabBar;
class QTextBrowser;
class TDM;

// The Procedures page: the catalogue with its incremental search and three orders, the current
// patient's procedures, and the commands that attach, detach and print them.
class ProceduresPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProceduresPage(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return m_search; }

    void Edit1KeyUp();
    void Edit1KeyPress();
    void tabsChanging(int index);
    void DBAdvGrid2DblClick();

signals:
    // A double-click in the search box asks for the checklist of often ordered procedures.
    void checklistRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTop();
    QWidget* buildCatalogue();
    QWidget* buildDetail();
    void showPatient();
    void showProcedure();

    TDM& m_dm;
    CatalogueSearch m_catalogue;
    ProcedureSelection m_selection;
    QLineEdit* m_search = nullptr;
    QTabBar* m_tabs = nullptr;
    DatasetGrid* m_catalogueGrid = nullptr;
    QLabel* m_labId = nullptr;
    QLabel* m_patientName = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_handling = nullptr;
    QTextBrowser* m_notes = nullptr;
};

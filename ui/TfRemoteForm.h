#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/RecordNavigator.h"

class ClickableLabel;
class DemographicsPage;
class MaintenanceUpdates;
class NewVersionPanel;
class NoticePageWindow;
class SyncWindowView;
class FocusHighlighter;
class ProcedureChecklistPanel;
class ProceduresPage;
class Tfcollect;
class TfCorrect;
class TfHelp;
class TfPassKey;
class Tfprices;
class ProxyPanel;
class ReportCommands;
class QPushButton;
class QStackedWidget;
class SearchPanel;
class StatusPanel;
class TDM;

// The workstation's main window: title area, side bar, page buttons over the pages, the record
// navigator of the patient list and the panels that appear over the pages.
class TfRemoteForm : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 968;
    static constexpr int kHeight = 680;

    explicit TfRemoteForm(TDM& dm, QWidget* parent = nullptr);
    ~TfRemoteForm() override;

    DemographicsPage* demographics() const { return m_demographics; }
    ProceduresPage* procedures() const { return m_procedures; }
    ProcedureChecklistPanel* Panel1() const { return m_checklist; }
    Tfcollect* collectDialog() const { return m_collect; }
    // The status panel for long operations.
    StatusPanel* ComPanel() const { return m_comPanel; }
    FocusHighlighter& focusHighlighter() { return *m_focus; }
    QStackedWidget* Notebook() const { return m_notebook; }
    // The order list, the barcode order sheet, their preview and the printer selection.
    ReportCommands* reports() const { return m_reports; }

    void showPage(int index);
    void btFindClick();
    void btCloseSearchClick();
    void dbNavClick(RecordNavigator::Button button);
    void LMDNImage1DblClick();
    void btGetLabIDClick();
    void btSendBatchClick();
    void btNewBatchClick();
    // The checklist of often ordered procedures: opened from the search box, "Select" and its
    // sort box; adding the ticked ones returns to the Demographics page.
    void Edit1DblClick();
    void btAddProcsClick();
    void btClosePanel1Click();
    void btCollectClick();
    void btSampleBagClick();
    // The price list behind the pass key, the correction of rejected records and the help viewer.
    void btnPricesClick();
    void btCorrectClick();
    void btHelpClick();

    // Start-up: the login window on an installed workstation, then Timer1 runs the start-up
    // synchronisation. False when the login was refused: the program ends.
    bool FormShow();
    void Timer1Timer();
    QTimer& Timer1() { return m_timer1; }
    NewVersionPanel* NewVersion() const { return m_newVersion; }
    // The maintenance panel's updates and the full update behind the service address label.
    MaintenanceUpdates& maintenanceUpdates() { return *m_updates; }
    void WebURLDblClick();
    // The laboratory's notice page, in the workstation's own browser window.
    void OpenBrowserWindow(const QString& url);
    NoticePageWindow* noticePage() const { return m_noticePage; }
    // How downloads and the laboratory's other pages are opened (the system browser unless a
    // test says).
    void setBrowserOpener(std::function<void(const QString&)> open) { m_openBrowser = std::move(open); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTitleArea();
    QWidget* buildSideBar();
    QWidget* buildPageButtons();
    QWidget* buildPages();
    QWidget* buildMaintenancePanel();
    void placePanels();
    QPushButton* pageButton(const QString& caption, const char* name, int page);
    // Checks the button of the page without running its command.
    void markPageButton(int index);
    void connectReportCommands();
    // The pass key prompt before the prices and the maintenance buttons.
    bool passKeyAccepted();

    TDM& m_dm;
    QWidget* m_central = nullptr;
    QWidget* m_titleArea = nullptr;
    QStackedWidget* m_notebook = nullptr;
    DemographicsPage* m_demographics = nullptr;
    ProceduresPage* m_procedures = nullptr;
    ProcedureChecklistPanel* m_checklist = nullptr;
    Tfcollect* m_collect = nullptr;
    TfPassKey* m_passKey = nullptr;
    Tfprices* m_prices = nullptr;
    TfCorrect* m_correct = nullptr;
    // made at the first "Help", from HELP.URL as it was when the program started
    TfHelp* m_help = nullptr;
    QString m_helpText;
    RecordNavigator* m_navigator = nullptr;
    SearchPanel* m_search = nullptr;
    StatusPanel* m_comPanel = nullptr;
    ProxyPanel* m_proxyPanel = nullptr;
    QWidget* m_maintenance = nullptr;
    ClickableLabel* m_webUrl = nullptr;
    std::unique_ptr<FocusHighlighter> m_focus;
    QTimer m_timer1;
    NewVersionPanel* m_newVersion = nullptr;
    std::function<void(const QString&)> m_openBrowser;
    NoticePageWindow* m_noticePage = nullptr;
    std::unique_ptr<SyncWindowView> m_syncView;
    std::unique_ptr<MaintenanceUpdates> m_updates;
    void buildSynchronisation();
    ReportCommands* m_reports = nullptr;
    QPoint m_dragOffset;
};

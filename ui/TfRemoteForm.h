#pragma once

#include <QMainWindow>
#include <memory>

#include "ui/RecordNavigator.h"

class ClickableLabel;
class DemographicsPage;
class FocusHighlighter;
class ProxyPanel;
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
    // The status panel for long operations.
    StatusPanel* ComPanel() const { return m_comPanel; }
    FocusHighlighter& focusHighlighter() { return *m_focus; }
    QStackedWidget* Notebook() const { return m_notebook; }

    void showPage(int index);
    void btFindClick();
    void btCloseSearchClick();
    void dbNavClick(RecordNavigator::Button button);
    void LMDNImage1DblClick();
    void btGetLabIDClick();
    void btSendBatchClick();
    void btNewBatchClick();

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
    // The pass key prompt that unlocks the maintenance buttons; not built yet, so it refuses.
    bool passKeyAccepted();

    TDM& m_dm;
    QWidget* m_central = nullptr;
    QWidget* m_titleArea = nullptr;
    QStackedWidget* m_notebook = nullptr;
    DemographicsPage* m_demographics = nullptr;
    RecordNavigator* m_navigator = nullptr;
    SearchPanel* m_search = nullptr;
    StatusPanel* m_comPanel = nullptr;
    ProxyPanel* m_proxyPanel = nullptr;
    QWidget* m_maintenance = nullptr;
    ClickableLabel* m_webUrl = nullptr;
    std::unique_ptr<FocusHighlighter> m_focus;
    QPoint m_dragOffset;
};

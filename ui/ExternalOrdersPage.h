#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDM;

// The External Orders page: runs an import over the import folder, shows its log, switches the
// automatic label printing and changes the import folder behind the password of the day.
class ExternalOrdersPage : public QWidget
{
    Q_OBJECT
public:
    explicit ExternalOrdersPage(TDM& dm, QWidget* parent = nullptr);

    void btReadFilesClick();
    void AdvGlowButton4Click();
    void cbPrintLabelsClick();

    // The password box (typing hidden) and the folder browser; tests put their own answers here.
    std::function<std::optional<QString>()> askPassword;
    std::function<QString()> chooseFolder;

private:
    TDM& m_dm;
    QCheckBox* m_printLabels;
    QPushButton* m_readFiles;
    QPlainTextEdit* m_log;
    QLabel* m_folder;
    QProgressBar* m_progress;
};

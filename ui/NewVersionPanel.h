#pragma once

#include <QFrame>
#include <functional>

class Prompter;
class QLabel;
class Settings;

// The offer of a newer program version: "Download and Update" opens the published download
// address in the browser and ends the program so the user can install it; "Update Later" hides
// the offer.
class NewVersionPanel : public QFrame
{
    Q_OBJECT
public:
    struct Actions
    {
        // saves the patient being typed; false when it cannot be saved
        std::function<bool()> savePatient;
        std::function<void(const QString& url)> openBrowser;
        std::function<void()> endProgram;
    };

    NewVersionPanel(Settings& settings, Prompter& prompter, Actions actions, QWidget* parent = nullptr);

    void offer(const QString& text);
    QString offerText() const;
    void btNewVersionClick();
    void btDownCancelClick() { hide(); }

private:
    Settings& m_settings;
    Prompter& m_prompter;
    Actions m_actions;
    QLabel* m_label19;
};

#pragma once

#include <QDialog>
#include <QTimer>

class Prompter;
class QLabel;
class QLineEdit;
class Settings;

// The login window: the account's user and password before the workstation talks to the
// laboratory or takes work. Frameless, it fades in; however it is closed, the typed pair is
// checked, and a refused pair shows "User/Pass Fail" (the caller then ends the program).
class TfPass : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFadeIntervalMs = 100;
    static constexpr int kFadeStep = 20;
    static constexpr int kFadeEnd = 240;

    TfPass(Settings& settings, Prompter& prompter, QWidget* parent = nullptr);

    void setVersionText(const QString& version);
    // After the window closed: whether the typed pair was accepted.
    bool loginAccepted() const { return m_accepted; }
    int opacityLevel() const { return m_opacityLevel; }

    // "Enter": records the version of this login, then closes, which checks the pair.
    void btCloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int) override;

private:
    void Timer1Timer();
    void FormClose();

    Settings& m_settings;
    Prompter& m_prompter;
    QLineEdit* m_user;
    QLineEdit* m_key;
    QLabel* m_version;
    QTimer m_fade;
    int m_opacityLevel = 0;
    bool m_checked = false;
    bool m_accepted = false;
};

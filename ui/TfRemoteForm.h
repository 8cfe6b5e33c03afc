#pragma once

#include <QMainWindow>

class TDM;

// The workstation's main window.
class TfRemoteForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfRemoteForm(TDM& dm, QWidget* parent = nullptr);

private:
    TDM& m_dm;
};

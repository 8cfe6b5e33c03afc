#pragma once

#include "sync/HelpEntries.h"

#include <QDialog>

class QScrollArea;
class QWebEngineView;

// The laboratory's help documents: the entries of HELP.URL in a column on the left, the
// document clicked in the embedded browser on the right. The browser keeps the last document
// between openings.
class TfHelp : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 201;

    // helpUrlText: HELP.URL as it was before this run's synchronisation.
    explicit TfHelp(const QString& helpUrlText, QWidget* parent = nullptr);

    const QList<HelpEntry>& entries() const { return m_entries; }
    QWebEngineView* wb() const { return m_wb; }
    // Opens the entry numbered n.
    void GoToHelpClick(int n);

private:
    QWidget* buildEntries();

    QList<HelpEntry> m_entries;
    QWebEngineView* m_wb;
};

#pragma once

#include <QDialog>

// The workstation's one notice window: information icon, the instruction as its main line and
// the content below it.
class NoticeDialog : public QDialog
{
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Zodavo Ruzaduz"); }

    NoticeDialog(const QString& instruction, const QString& content, QWidget* parent = nullptr);
};

/*
 * Runs the modal collection date/time dialog for the current patient. FormShow loads the patient's
 * XLIST text and procedure rows into a CollectionTimes kept in m_times, and showLines lists one
 * checkable line per procedure. btCorrectClick stamps the chosen date and time onto the ticked
 * lines, and btCloseClick writes the changed text back to the patient record before accepting.
 * m_times is empty before a successful FormShow and after each close, so until then Apply does
 * nothing and Close only closes.
 */
#include "ui/Tfcollect.h"

#include "base/DateFormat.h"
#include "base/Errors.h"
#include "ui/Captions.h"
#include "workstation/TDM.h"

#include <QDateEdit>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// The text form of every collection time, written by DateFormat both for the applied time and for
// the current time passed to each line.
const QString kTimeFormat = QStringLiteral("mm/dd/yyyy hh:nn:ss am/pm");
}

Tfcollect::Tfcollect(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Tfcollect"));
    // Without the system frame, the 2px border in the style sheet is the dialog's only edge.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Set Collection Date/Time"));
    setModal(true);
    setStyleSheet(QStringLiteral("#Tfcollect { background: #f8fbff; border: 2px solid #1f4e8c; }"
                                 "#collectHeading { background: #1f4e8c; color: white; font-weight: bold;"
                                 " font-size: 12pt; padding: 6px; }"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Set Collection Date/Time"));
    title->setObjectName(QStringLiteral("collectHeading"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(
        QStringLiteral("Select Procedures to Set Collection Date/Time, then press [Apply Date/Time]")));

    auto* entry = new QHBoxLayout;
    m_date = new QDateEdit;
    m_date->setObjectName(QStringLiteral("dt"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_time = new QTimeEdit;
    m_time->setObjectName(QStringLiteral("tm"));
    m_time->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    auto* apply = new QPushButton(QStringLiteral("Apply Date/Time"));
    apply->setObjectName(QStringLiteral("btCorrect"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btClose"));
    entry->addWidget(Captions::captionFor(m_date, QStringLiteral("Date")));
    entry->addWidget(m_date);
    entry->addWidget(Captions::captionFor(m_time, QStringLiteral("Time")));
    entry->addWidget(m_time);
    entry->addStretch();
    entry->addWidget(apply);
    entry->addWidget(close);
    layout->addLayout(entry);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("CollList"));
    Captions::name(m_list, QStringLiteral("Procedures"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(12);
    m_list->setFont(fixed);
    layout->addWidget(m_list, 1);

    connect(apply, &QPushButton::clicked, this, &Tfcollect::btCorrectClick);
    connect(close, &QPushButton::clicked, this, &Tfcollect::btCloseClick);
    resize(760, 420);
}

bool Tfcollect::FormShow()
{
    PatientRecords& records = m_dm.records();
    // Cleared first, so a refused FormShow leaves nothing loaded and a later Apply or Close cannot
    // act on an earlier patient's times.
    m_times.reset();
    // A record number below zero means there is no current patient row.
    if (records.tbPats.recNo() < 0)
        return false;
    // Reloaded so that tbPatProcs holds this patient's procedures before CollectionTimes is built
    // from it.
    records.RefreshPatientProcedures();
    m_times.emplace(records.tbPats.text(QStringLiteral("XLIST")), records.tbPatProcs);
    const QDateTime now = m_dm.clock().now();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
    showLines();
    return true;
}

void Tfcollect::showLines()
{
    m_list->clear();
    // One current-time text is computed per redraw and handed to every line.
    const QString now = DateFormat::format(m_dm.clock().now(), kTimeFormat);
    for (int i = 0; i < m_times->lines().size(); ++i) {
        auto* line = new QListWidgetItem(m_times->itemText(i, now), m_list);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        line->setCheckState(Qt::Unchecked);
    }
}

void Tfcollect::btCorrectClick()
{
    if (!m_times)
        return;
    QList<int> ticked;
    // List rows match the lines of m_times one to one, because showLines builds the list from them
    // in the same order.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->checkState() == Qt::Checked)
            ticked.append(row);
    }
    // The date and time editors are joined into one value, and apply gets the indices of the
    // ticked rows, which may be an empty list.
    m_times->apply(ticked, DateFormat::format(QDateTime(m_date->date(), m_time->time()), kTimeFormat));
    // The redraw rebuilds every line unchecked, so ticks do not carry over to the next Apply.
    showLines();
}

void Tfcollect::btCloseClick()
{
    // Only an applied change is written; closing without one leaves the stored XLIST untouched.
    if (m_times && m_times->changed()) {
        Dataset& patients = m_dm.records().tbPats;
        // setField and SavePatient share one try block, so a failure in either one is rolled back
        // by Cancel.
        try {
            patients.setField(QStringLiteral("XLIST"), m_times->text());
            m_dm.records().SavePatient();
        } catch (const FieldpostError& e) {
            // the times stay in the dialog for another try; the record is as it was stored
            patients.Cancel();
            m_dm.prompter().ShowNotice(QStringLiteral("Collection Times Not Saved"), e.message());
            return;
        }
    }
    // The times are dropped here, so the next opening has to call FormShow to load them again.
    m_times.reset();
    QDialog::accept();
}

void Tfcollect::reject()
{
    // A failed save returns from btCloseClick without accepting, so the window stays open instead
    // of discarding the applied times.
    btCloseClick();
}

/*
 * Gives UI tests a shown, active TfRemoteForm on a fresh TempWorkstation. The constructor sets the
 * clock, opens the database, adds two departments and two procedures, stores the account settings
 * and only then builds the window, so the window starts with that catalogue and account. The
 * helpers find child widgets by object name, type and click as a user would, add patients through
 * the records layer, and read stored PATFILE columns back.
 */
#pragma once

#include "tests/support/TempWorkstation.h"
#include "ui/TfRemoteForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

// A shown main window on a fresh workstation (real database, small catalogue) on 03/04/2023.
struct MainWindowFixture
{
    MainWindowFixture()
    {
        // Set before start so that everything the workstation does on opening sees the fixed time.
        ws.clock.set(QDateTime(QDate(2023, 3, 4), QTime(10, 39, 59)));
        TDM& dm = ws.start();
        Database& db = dm.database();
        db.executeProcedure("DEPT_UPDATE", {10, "CHEMISTRY", "CH"});
        db.executeProcedure("DEPT_UPDATE", {20, "HEMATOLOGY", "HE"});
        const QList<QVariantList> procedures = {{"GLU", "GLUCOSE", 10, "R"},
                                                {"CBC", "COMPLETE BLOOD COUNT", 20, "A"}};
        for (const QVariantList& p : procedures)
            db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2, PARAM1) VALUES (?,?,?,?)", p);
        // The rows were inserted with raw SQL; the refresh makes the records layer's procedure
        // table hold them before the window is built.
        dm.records().tbProcs.Refresh();
        dm.settings().PutSetting("USER.ACCOUNT", "1000");
        dm.settings().PutSetting("USER.NAME", "DEMO CLINIC");
        // The account number and name were only written as settings; this reads them into the data
        // module.
        dm.readAccountSettings();
        window = std::make_unique<TfRemoteForm>(dm);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Waiting can time out and return false; tests check activated instead of failing here.
        activated = QTest::qWaitForWindowActive(window.get());
    }

    TDM& dm() { return ws.dm(); }
    PatientRecords& records() { return ws.dm().records(); }
    template <typename T = QWidget> T* widget(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        // qFatal ends the whole test program, not just the current test, so a misspelt name cannot
        // pass silently.
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    QLineEdit* line(const char* name) { return widget<QLineEdit>(name); }
    // Types into a field as a person does: focus, keys, then Tab to leave it.
    void typeInto(const char* name, const QString& text, bool leave = true)
    {
        QWidget* field = widget(name);
        field->setFocus(Qt::TabFocusReason);
        typeText(field, text);
        if (leave) {
            QTest::keyClick(field, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
    }
    // Key presses for each character, letters beyond ASCII included.
    static void typeText(QWidget* field, const QString& text)
    {
        for (const QChar c : text) {
            // Key_unknown with the character as the event text lets letters with no Qt key code,
            // such as Ñ, reach the field.
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void click(const char* name) { QTest::mouseClick(widget(name), Qt::LeftButton); }
    // A saved patient with complete demographics, added through the records layer.
    void addPatient(const QString& last, const QString& first)
    {
        records().tbPats.Append();
        records().tbPats.setField("PLAST", last);
        records().tbPats.setField("PNAME", first);
        records().setBirthDate("03/04/1980");
        records().SavePatient();
    }
    QVariant stored(const QString& column, int labId)
    {
        // The column name is pasted into the statement text; only the lab id is bound as a
        // parameter.
        return dm().database().scalar("select " + column + " from PATFILE where LABID=?", {labId});
    }
    int currentLabId() { return records().tbPats.field("LABID").toInt(); }

    TempWorkstation ws;
    std::unique_ptr<TfRemoteForm> window;
    bool activated = false;
};

#include "base/Errors.h"
#include "base/ProgramFolder.h"
#include "ui/FieldpostApplication.h"
#include "ui/StopSignalWatcher.h"
#include "ui/TfRemoteForm.h"
#include "ui/WebEngineSetup.h"
#include "ui/WindowPrompter.h"
#include "workstation/TDM.h"

#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    SystemClock clock;
    WebEngineSetup::prepare();
    FieldpostApplication app(argc, argv, clock);
    const ProgramFolder folder = ProgramFolder::fromEnvironment();
    app.setBugReportPath(folder.path() + QLatin1String("bugreport.txt"));

    WindowPrompter prompter;
    std::unique_ptr<TDM> dm;
    try {
        dm = std::make_unique<TDM>(folder, app.arguments().mid(1), prompter, clock);
    } catch (const FieldpostError& e) {
        app.reportError(e.message());
        return 1;
    }
    TfRemoteForm mainWindow(*dm);
    prompter.setParentWindow(&mainWindow);
    // a stop from outside closes the window as a person would, keeping what was typed
    StopSignalWatcher stopSignals;
    QObject::connect(&stopSignals, &StopSignalWatcher::stopRequested, &mainWindow, [&mainWindow] {
        // a modal window (the login) would keep the program running: leave every event loop
        if (QApplication::activeModalWidget())
            QApplication::exit(0);
        else if (!mainWindow.close())
            QApplication::quit();
    });
    mainWindow.show();
    // the login window comes over the shown main window; a refused login ends the program
    QTimer::singleShot(0, &mainWindow, [&mainWindow] {
        if (!mainWindow.FormShow()) {
            mainWindow.hide();
            QApplication::exit(1);
        }
    });
    return app.exec();
}

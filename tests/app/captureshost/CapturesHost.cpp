// The real application for the captures page's display test: once the
// library is loaded it opens the project window on the Captures section,
// as the tray menu's settings entry would, and prints "shown". Each time
// the model asks for the Bugs window it prints "bugs " and the selected
// capture's id.

#include "../display/ApplicationHostStart.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "model/JsonCoding.h"
#include "storage/AppSettings.h"
#include "ui/shell/TollixApplication.h"

#include <QApplication>
#include <QObject>

#include <cstdio>

using namespace tollix;

int main(int argc, char **argv)
{
    test::playClipsThroughFfmpeg();
    QApplication app(argc, argv);
    test::nameAsTheApplication(app);

    TollixApplication application(AppSettings::shared(), nullptr);
    application.launch();
    AppModel &model = application.model();
    bool shown = false;
    const auto showWhenLoaded = [&] {
        if (shown || !model.libraryLoaded())
            return;
        shown = true;
        application.windows().showProjectWindow(ProjectSection::captures);
        std::printf("shown\n");
        std::fflush(stdout);
    };
    QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, showWhenLoaded);
    QObject::connect(&model, &AppModel::bugsWindowRequested, &model, [&model] {
        const QString id = model.bugList().selectedBugID()
                               ? json::uuidText(*model.bugList().selectedBugID())
                               : QStringLiteral("none");
        std::printf("bugs %s\n", qPrintable(id));
        std::fflush(stdout);
    });
    showWhenLoaded();
    return app.exec();
}

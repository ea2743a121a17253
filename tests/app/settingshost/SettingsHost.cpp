// The real application for the settings window's display test: once the
// library is loaded it opens the settings window the way the tray menu's
// "Settings…" does and prints "shown". Then it prints what a person would
// see change: "section <name>", "search open" and "search closed",
// "switcher open" and "switcher closed", "focus <view>" for the view that
// takes the keyboard (its name, else its class), "active <project>" and
// "hidden" when the window goes.

#include "../ApplicationHostStart.h"

#include "app/AppModel.h"
#include "storage/AppSettings.h"
#include "ui/project/ProjectWindow.h"
#include "ui/shell/TollixApplication.h"

#include <QApplication>
#include <QObject>

#include <cstdio>

using namespace tollix;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Prints the window's hiding.
class HideWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            say(QStringLiteral("hidden"));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    test::playClipsThroughFfmpeg();
    QApplication app(argc, argv);
    test::nameAsTheApplication(app);

    TollixApplication application(AppSettings::shared(), nullptr);
    application.launch();
    AppModel &model = application.model();
    HideWatch hides;
    bool shown = false;
    const auto showWhenLoaded = [&] {
        if (shown || !model.libraryLoaded())
            return;
        shown = true;
        application.windows().showProjectWindow(std::nullopt);
        auto *window =
            qobject_cast<ProjectWindow *>(application.windows().existingWindow("project"));
        if (!window) {
            say(QStringLiteral("no window"));
            return;
        }
        ProjectWindowState &state = window->state();
        QObject::connect(&state, &ProjectWindowState::sectionChanged, window,
                         [&state] { say(QStringLiteral("section ") + toText(state.section())); });
        QObject::connect(&state, &ProjectWindowState::searchOpenChanged, window, [&state] {
            say(state.searchOpen() ? QStringLiteral("search open")
                                   : QStringLiteral("search closed"));
        });
        QObject::connect(&state, &ProjectWindowState::switcherOpenChanged, window, [&state] {
            say(state.switcherOpen() ? QStringLiteral("switcher open")
                                     : QStringLiteral("switcher closed"));
        });
        QObject::connect(&app, &QApplication::focusChanged, window, [](QWidget *, QWidget *now) {
            if (now)
                say(QStringLiteral("focus ") +
                    (now->objectName().isEmpty() ? QString::fromUtf8(now->metaObject()->className())
                                                 : now->objectName()));
        });
        QObject::connect(&model, &AppModel::activeProjectIDChanged, window, [&model] {
            if (const auto active = model.activeProject())
                say(QStringLiteral("active ") + active->name);
        });
        window->installEventFilter(&hides);
        say(QStringLiteral("shown section ") + toText(state.section()));
    };
    QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, showWhenLoaded);
    showWhenLoaded();
    return app.exec();
}

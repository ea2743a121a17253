// A stand-in for the application in the toasts' display test: the real toast
// presenter and the real quick capture window on the test display, driven
// one command a line on standard input. Every command is answered with one
// line on standard output:
//   toast KIND   shows a toast of a kind the application shows (confirmation,
//                refusal, notice, failure, action, long): "toast WINDOW",
//                the toast panel's X window id in decimal
//   quick        opens the quick capture window on the screen under the
//                pointer: "quick X Y WIDTH HEIGHT", its frame
//   quit         "bye", then the host ends
// A failure answers "error WHAT". Toasts hide after half a second.

#include "app/Toasts.h"
#include "app/marking/QuickCaptureState.h"
#include "model/HexColor.h"
#include "platform/clock/TimerSource.h"
#include "support/QuietQuickActions.h"
#include "support/StandardInputLines.h"
#include "ui/kit/ToastPresenter.h"
#include "ui/quick/QuickWindowController.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QUuid>

#include <cstdio>
#include <memory>

using namespace tollix;

namespace {

void answer(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

std::optional<Toast> toastOfKind(const QString &kind)
{
    const Toasts toasts(ToastPosition::topCenter);
    std::optional<Toast> toast;
    if (kind == QLatin1String("confirmation"))
        toast = toasts.confirmation(QStringLiteral("Recording screen"), std::nullopt);
    else if (kind == QLatin1String("refusal"))
        toast = toasts.refusal(QStringLiteral("Not recording"),
                               QStringLiteral("Start a recording to capture bugs"),
                               QStringLiteral("record.circle"));
    else if (kind == QLatin1String("notice"))
        toast = toasts.notice(QStringLiteral("Bug #1 captured"), std::nullopt,
                              QStringLiteral("ladybug.fill"), systemGreen());
    else if (kind == QLatin1String("failure"))
        toast = toasts.failure(QStringLiteral("No sound from Built-in Microphone"),
                               QStringLiteral("Check that the microphone is not muted"));
    else if (kind == QLatin1String("action"))
        toast = toasts
                    .failure(QStringLiteral("Shortcut Alt+Super+B is not available"),
                             QStringLiteral("Another application uses it"))
                    .withAction(QStringLiteral("Open Shortcuts"), [] {});
    else if (kind == QLatin1String("long"))
        toast = toasts.notice(
            QStringLiteral("Recording stopped"),
            QString(QStringLiteral("The recording ended because the screen went away. "))
                .repeated(4),
            QStringLiteral("stop.circle"), systemRed());
    if (toast)
        toast->duration = 0.5;
    return toast;
}

std::optional<QRect> screenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt;
}

struct Host
{
    ToastPresenter &toasts;
    QuickWindowController &quick;

    void handle(const QString &line)
    {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString command = words.first();
        if (command == QLatin1String("toast")) {
            const std::optional<Toast> toast = toastOfKind(words.value(1));
            if (!toast)
                return answer(QStringLiteral("error unknown kind"));
            toasts.show(*toast);
            if (!toasts.panel())
                return answer(QStringLiteral("error no panel"));
            // The window is on the server before the answer.
            QCoreApplication::processEvents();
            return answer(QStringLiteral("toast %1").arg(toasts.panel()->winId()));
        }
        if (command == QLatin1String("quick")) {
            quick.show(std::make_unique<QuickCaptureState>(QUuid::createUuid(), 3,
                                                           QStringLiteral("Screen · Shop"), 30),
                       ToastPosition::topCenter, test::quietQuickActions());
            QWidget *panel = quick.panel();
            if (!panel)
                return answer(QStringLiteral("error no quick window"));
            QCoreApplication::processEvents();
            const QRect frame = panel->frameGeometry();
            return answer(QStringLiteral("quick %1 %2 %3 %4")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height()));
        }
        if (command == QLatin1String("quit")) {
            answer(QStringLiteral("bye"));
            QCoreApplication::quit();
            return;
        }
        answer(QStringLiteral("error unknown command"));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ToastPresenter toasts(platform::TimerSource::system());
    QuickWindowController::Environment environment;
    environment.timers = &platform::TimerSource::system();
    environment.pointerScreen = screenUnderPointer;
    QuickWindowController quick(std::move(environment));

    Host host{toasts, quick};
    test::readStandardInputLines(&app, "toast host",
                                 [&host](const QString &line) { host.handle(line); });
    return app.exec();
}

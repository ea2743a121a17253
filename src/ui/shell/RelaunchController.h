#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace tollix {

// What the running Tollix does when it is started again: a start with a
// command (a hot key's, a sign-in's link) only carries it out; a plain
// start, which is someone looking for Tollix, brings a window forward: the
// setup window while setup is unfinished, else the Bugs window. Main thread.
class RelaunchController final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<bool()> setupUnfinished;
        // Each brings its window to the front and gives it the keyboard,
        // making it when it does not exist; the setup window keeps the step
        // it shows.
        std::function<void()> showSetupWindow;
        std::function<void()> showBugsWindow;
        // The capture bar, when a recording has hidden it.
        std::function<void()> revealCaptureBar;
        // Carries out the start's arguments.
        std::function<void(const QStringList &)> openArguments;
    };

    explicit RelaunchController(Hooks hooks, QObject *parent = nullptr);

    // A later start's arguments, as the single-instance channel hands them
    // over.
    void handOverReceived(const QStringList &arguments);

    // Whether arguments ask for something a hot key or a link would; such a
    // start brings no window forward.
    static bool carriesCommand(const QStringList &arguments);

private:
    Hooks m_hooks;
};

} // namespace tollix

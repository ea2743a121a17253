#pragma once

#include "display/OnDisplayHost.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tollix::test {

// The settings window's stand-in application on the test display, driven as
// a person drives it: its sections shown, its controls found on the screen
// and clicked, keys typed into the window that has them.
class SettingsHostDriver
{
public:
    explicit SettingsHostDriver(OnDisplayHost &host) : m_host(host) {}

    // Starts the application and waits until its settings window shows.
    [[nodiscard]] bool start();

    // Everything the application printed so far, and how many times it
    // printed line.
    QString output() { return m_host.output(); }
    // The output for a failure message, without the answers to "where".
    std::string log();
    int said(const QString &line);
    // Waits until the application prints a line that starts with prefix,
    // past the lines taken before.
    std::optional<QString> lineStarting(const QString &prefix,
                                        std::chrono::milliseconds limit = std::chrono::seconds(60));

    // The texts of the shown sheets and dialogs, for a failure message.
    std::string sheetTexts();
    // Shows the section and waits until the window says so.
    [[nodiscard]] bool showSection(const QString &section);
    // Starts recording the active project's source; waits until it runs.
    [[nodiscard]] bool record();

    struct Place
    {
        QPoint point;
        bool shown = false;
        QString window;
    };
    // Where a part of a shown window is (see the host for the parts).
    std::optional<Place> whereIs(const QString &part);
    // Whether any shown window of the application has the part now.
    bool shows(const QString &part) { return whereIs(part).has_value(); }
    // Waits until the part shows, gives its window the keyboard and clicks
    // its centre.
    [[nodiscard]] bool click(const QString &part);
    // The settings window's X window; empty while it is not shown.
    QString window();
    // Gives the settings window the keyboard.
    [[nodiscard]] bool focusWindow();
    // Presses the keys one after another and waits until the application
    // says line once more than it had.
    [[nodiscard]] bool pressUntil(const QStringList &keys, const QString &line);
    // Keys pressed one after another, and text typed, into the window with
    // the keyboard.
    [[nodiscard]] static bool press(const QStringList &keys);
    [[nodiscard]] static bool type(const QString &text);

private:
    bool focus(const QString &window);

    OnDisplayHost &m_host;
};

} // namespace tollix::test

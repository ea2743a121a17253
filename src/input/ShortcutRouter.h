#pragma once

#include "input/ShortcutModel.h"
#include "input/ShortcutWindows.h"
#include "input/TransientSurface.h"
#include "platform/clock/Clock.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace tollix {

// The in-application keyboard shortcuts, while one of Tollix's windows or
// panels has the keyboard: the leader chord of the settings arms one-letter
// commands for a second, six one-modifier command shortcuts, and Escape
// dismisses the surfaces that float over the desktop. Created once at
// launch and kept for the process's life; main thread.
class ShortcutRouter
{
public:
    // One key-down as the router sees it.
    struct KeyDown
    {
        // What the key types with Shift but without Ctrl, Alt or Super ("n",
        // "N", ",", " " for Space, "\t" for Tab, "\r" for Return).
        QString characters;
        // HotKeyCombo modifier bits: Ctrl 0x100, Shift 0x200, Alt 0x800,
        // Super 0x1000.
        quint32 modifiers = 0;
        bool isEscape = false;
        bool isRepeat = false;
        // When the key went down, in milliseconds of the window system's
        // clock; 0 when it did not say.
        quint64 timestamp = 0;
    };

    struct LeaderChord
    {
        quint32 modifiers = 0;
        QString key;

        bool operator==(const LeaderChord &) const = default;
    };

    // The one-modifier command shortcuts.
    enum class Command { capture, topMenu, latest, toggleRecording, switchProject, toolWheel };

    static constexpr double leaderArmedSeconds = 1.0;

    ShortcutRouter(ShortcutModel &model, ShortcutWindows &windows,
                   platform::Clock &clock = platform::Clock::system());
    ~ShortcutRouter();

    ShortcutRouter(const ShortcutRouter &) = delete;
    ShortcutRouter &operator=(const ShortcutRouter &) = delete;

    // Watches the application's key presses through an event filter; a
    // second call does nothing. The filter stays for the router's life.
    void install();

    // Whether the router consumed the key-down.
    bool handleKeyDown(const KeyDown &event);

    // The surfaces that are open now, in dismissal order.
    QList<TransientSurface> openSurfaces() const;
    // What Escape dismisses: nothing with text focus, a sheet or modal up,
    // or a key window that handles Escape itself; only the tool wheel and
    // markup strip while either is open; else every open surface.
    static QList<TransientSurface> surfacesToDismiss(const QList<TransientSurface> &open,
                                                     bool textFocus, bool sheetOrModalUp,
                                                     bool keyWindowHandlesEscape);

    // Words joined by " + " ("ctrl + space", "cmd + shift + K"): every part
    // but the last a modifier word, the last the key. None when the text is
    // not such a chord.
    static std::optional<LeaderChord> parseLeaderChord(const QString &text);
    // The menu-bar item's tooltip, naming the leader chord when there is one.
    static QString statusItemToolTip(const QString &leaderKey);
    // The keys of a command shortcut as the router reads them ("Ctrl+N",
    // "Super+F").
    static QString commandKeys(Command command);
    // The command whose shortcut the leader chord is. The leader takes that
    // key while it is set, so the command is then reached from its menu or
    // after the leader.
    static std::optional<Command> commandTakenByLeader(const QString &leaderKey);

private:
    enum class Action {
        capture,
        topMenu,
        latest,
        projectWindow,
        quit,
        switchProject,
        newProject,
        toggleRecording,
        toolWheel,
    };

    class KeyFilter;

    bool shortcutStep(const KeyDown &event, bool textFocus);
    bool escapeStep(const KeyDown &event, bool textFocus);
    static std::optional<Action> leaderLetterAction(const QString &characters);
    static std::optional<Action> commandAction(const KeyDown &event, bool textFocus);
    static Action actionOf(Command command);
    bool matchesLeaderChord(const KeyDown &event) const;
    struct LeaderArming
    {
        double hostTime = 0;
        quint64 keyTime = 0;
    };
    bool isWithinLeaderTime(const LeaderArming &armed, const KeyDown &event) const;
    void perform(Action action);
    void dismiss(TransientSurface surface);

    ShortcutModel &m_model;
    ShortcutWindows &m_windows;
    platform::Clock &m_clock;
    std::unique_ptr<KeyFilter> m_monitor;
    // When the leader chord armed the one-letter commands.
    std::optional<LeaderArming> m_leaderArmed;
};

} // namespace tollix

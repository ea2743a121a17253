#pragma once

#include "input/leader/LeaderKeyScan.h"
#include "ui/settings/HotKeyRecorderController.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;

// The rules of the settings window's shortcuts page: the leader key
// section's state (the scan of the user's editor and multiplexer files, run
// off the main thread each time the page is made, and the list folded or
// not) and the keybinding table. The only thing it writes is the leader key
// setting. Main thread.
class ShortcutsPanel final : public QObject
{
    Q_OBJECT

public:
    // One line of the keybinding table.
    struct Binding
    {
        enum class Keys {
            key,          // one key cap
            alternatives, // two caps with "or" between them
            pair,         // two caps side by side
        };
        QString action;
        Keys kind = Keys::key;
        QStringList keys;
        // The letter that follows the leader key, if the action has a chord.
        std::optional<QString> leaderLetter;
        // The global shortcut the row records anew when clicked, if any.
        std::optional<HotKeyRecorderController::Target> recorder = std::nullopt;

        bool operator==(const Binding &) const = default;
    };

    // How the page finds the tools' configuration files; blocks.
    using Scanner =
        std::function<LeaderKeyScan(const QString &home, const QProcessEnvironment &environment)>;
    struct Environment
    {
        QString home;
        QProcessEnvironment processEnvironment;
        Scanner scan;
    };
    static Environment standardEnvironment();

    ShortcutsPanel(AppSettings &settings, Environment environment, QObject *parent = nullptr);

    AppSettings &settings() const { return m_settings; }
    const QString &home() const { return m_environment.home; }

    // The seventeen rows, the three global shortcuts as they are set now.
    static QList<Binding> bindings(const QString &captureKeys, const QString &toolWheelKeys,
                                   const QString &microphoneKeys);
    QList<Binding> bindings() const;
    // The second way in of a row with a leader letter: the stored key, two
    // spaces, the letter; none without a leader key or letter.
    static std::optional<QString> leaderChord(const QString &leaderKey,
                                              const std::optional<QString> &letter);

    // None until the scan is back.
    const std::optional<LeaderKeyScan> &scan() const { return m_scan; }
    // "Looking…" until then, then the scan's summary.
    QString detectionSummary() const;
    bool isDetectionOpen() const { return m_detectionOpen; }
    void toggleDetection();
    void startScan();

    void useLeaderKey(const QString &key);
    void stopUsingLeaderKey();

signals:
    void scanChanged();
    void detectionOpenChanged();

private:
    static QCoro::Task<void> scanWith(QPointer<ShortcutsPanel> panel);

    AppSettings &m_settings;
    Environment m_environment;
    std::optional<LeaderKeyScan> m_scan;
    bool m_detectionOpen = true;
    bool m_scanning = false;
};

} // namespace tollix

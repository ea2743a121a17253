#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

class AppSettings;
class AppUpdater;

// The rules of the "Updates" page: the version line, the update row that
// follows the updater's state, the automatic-check switch and the texts.
// Main thread.
class UpdatesSettingsController final : public QObject
{
    Q_OBJECT

public:
    // The "Update" row; none while idle.
    struct UpdateRow
    {
        enum class Button { none, restartNow, show };
        QString text;
        Button button = Button::none;
        bool operator==(const UpdateRow &) const = default;
    };

    UpdatesSettingsController(AppUpdater &updater, AppSettings &settings,
                              QObject *parent = nullptr);

    bool isConfigured() const;
    std::optional<UpdateRow> updateRow() const;
    // Off, and not switchable, until the updater runs.
    bool checksAutomatically() const;
    void setChecksAutomatically(bool on);
    bool receivesDevelopmentBuilds() const;
    void setReceivesDevelopmentBuilds(bool on);
    bool canCheckNow() const;
    QString lastCheckedText(const QDateTime &now) const;
    QString feedNote() const;

    // "Show…" and "Check Now": a check the user asked for (nothing before
    // the updater runs).
    void checkNow();
    // "Restart Now".
    void restartNow();

    // "1.4 (212)", with "?" for what the build does not say.
    static QString versionText(const std::optional<QString> &version,
                               const std::optional<QString> &build);
    static QString noFeedNotice();
    static QString developmentBuildsNote();
    static QString feedNote(const std::optional<QUrl> &feed);
    // "now", "5 minutes ago", "yesterday", "last week", "3 months ago".
    static QString relativeText(const QDateTime &then, const QDateTime &now);

signals:
    void changed();

private:
    AppUpdater &m_updater;
    AppSettings &m_settings;
};

} // namespace tollix

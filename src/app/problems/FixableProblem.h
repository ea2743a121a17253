#pragma once

#include "browser/DebuggingBrowser.h"
#include "model/EnumText.h"
#include "model/IssueProvider.h"
#include "model/ProjectSection.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

namespace tollix {

// Something the user must do, told as a banner and a toast instead of a
// modal error: a keyed record with a title, a message, where to fix it, a
// short chip for compact displays and a symbol. The model keeps at most one
// current problem per key.
struct FixableProblem
{
    enum class Key {
        library,
        // The library is newer than this build and only read.
        libraryVersion,
        // Files of the library that could not be read and were left alone.
        libraryFiles,
        // The rolling recording cannot be written.
        recordingStorage,
        screenRecording,
        inputMonitoring,
        accessibility,
        narration,
        aiProvider,
        // Filing to a tracker failed; each tracker has its own, so a filing
        // that works on one leaves another's problem standing. GitHub's
        // also holds a failure before any tracker was chosen.
        github,
        fix,
        mcp,
        browser,
        hotKey,
        gitlab,
        jira,
        linear,
    };

    // A facility of the system (the screen, input events, the accessibility
    // bus, the microphone). Linux has no settings page that grants them, so
    // url is usually empty and the fix is to check again.
    struct SystemPlace
    {
        QUrl url;
        bool operator==(const SystemPlace &) const = default;
    };

    // A section of the project window, for one project or for whichever the
    // window shows.
    struct ProjectPlace
    {
        ProjectSection section = ProjectSection::overview;
        std::optional<QUuid> projectID;
        bool operator==(const ProjectPlace &) const = default;
    };

    using Place = std::variant<SystemPlace, ProjectPlace>;

    Key key = Key::library;
    QString title;
    QString message;
    std::optional<Place> place;
    std::optional<QString> chip;
    // A system symbol name.
    QString symbol;

    bool operator==(const FixableProblem &) const = default;

    // The label of the fix button: "Check Again" for a system place, else
    // "Open " and the section's sidebar label ("Open AI analysis").
    static QString actionTitle(const Place &place);

    // The key of a filing problem on tracker; GitHub's when none was chosen.
    static Key trackerKey(std::optional<IssueProvider> tracker);

    // The problem a failing analysis agent is reported as.
    bool isAgentFailure() const;

    static const QString agentFailureChip;

    // The ready-made problems.
    // No X display to record; in a Wayland session without XWayland the
    // message says so.
    static FixableProblem screenRecordingOff(bool waylandSession = false);
    static const FixableProblem &inputMonitoringOff();
    static const FixableProblem &inputMonitoringInactive();
    static const FixableProblem &accessibilityOff();
    static const FixableProblem &aiProviderMissing();
    static const FixableProblem &browserNotConnected();
    // The same with how to start the browser found on this computer so
    // that Tollix can follow it: the exact command, with remote debugging
    // on port and the profile folder, and why the folder is its own.
    static FixableProblem browserNotConnected(const std::optional<DebuggingBrowser> &browser,
                                              int port, const QString &profileFolder);
    static FixableProblem narrationOff(const QString &message,
                                       const std::optional<QUrl> &settingsURL = std::nullopt);
    // The library was written by a newer version (schemaVersion) and is
    // opened read-only.
    static FixableProblem newerLibrary(qint64 schemaVersion);
    // Files left alone at start: each line names one and why, as
    // "Sessions/…/bug.json (not valid JSON)".
    static FixableProblem unreadableFiles(const QStringList &lines);
    // Writing the rolling recording fails for reason.
    static FixableProblem recordingNotSaved(const QString &reason);
};

inline constexpr EnumText<FixableProblem::Key, 17> fixableProblemKeyText{{{
    {FixableProblem::Key::library, u"library"},
    {FixableProblem::Key::libraryVersion, u"libraryVersion"},
    {FixableProblem::Key::libraryFiles, u"libraryFiles"},
    {FixableProblem::Key::recordingStorage, u"recordingStorage"},
    {FixableProblem::Key::screenRecording, u"screenRecording"},
    {FixableProblem::Key::inputMonitoring, u"inputMonitoring"},
    {FixableProblem::Key::accessibility, u"accessibility"},
    {FixableProblem::Key::narration, u"narration"},
    {FixableProblem::Key::aiProvider, u"aiProvider"},
    {FixableProblem::Key::github, u"github"},
    {FixableProblem::Key::fix, u"fix"},
    {FixableProblem::Key::mcp, u"mcp"},
    {FixableProblem::Key::browser, u"browser"},
    {FixableProblem::Key::hotKey, u"hotKey"},
    {FixableProblem::Key::gitlab, u"gitlab"},
    {FixableProblem::Key::jira, u"jira"},
    {FixableProblem::Key::linear, u"linear"},
}}};

inline QString toText(FixableProblem::Key key)
{
    return fixableProblemKeyText.text(key);
}

template<> inline std::optional<FixableProblem::Key> fromText<FixableProblem::Key>(QStringView text)
{
    return fixableProblemKeyText.value(text);
}

inline size_t qHash(FixableProblem::Key key, size_t seed = 0)
{
    return ::qHash(int(key), seed);
}

} // namespace tollix

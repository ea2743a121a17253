#include "app/problems/FixableProblem.h"

namespace tollix {

namespace {

const QString shieldSymbol = QStringLiteral("exclamationmark.shield");
const QString driveSymbol = QStringLiteral("externaldrive.badge.exclamationmark");
// More would push the banner off the window; the log holds every one.
constexpr qsizetype shownFileLines = 8;

FixableProblem makeProblem(FixableProblem::Key key, QString title, QString message,
                           std::optional<FixableProblem::Place> place, std::optional<QString> chip,
                           QString symbol)
{
    FixableProblem problem;
    problem.key = key;
    problem.title = std::move(title);
    problem.message = std::move(message);
    problem.place = std::move(place);
    problem.chip = std::move(chip);
    problem.symbol = std::move(symbol);
    return problem;
}

FixableProblem::Place systemPlace()
{
    return FixableProblem::SystemPlace{};
}

FixableProblem::Place projectPlace(ProjectSection section)
{
    return FixableProblem::ProjectPlace{section, std::nullopt};
}

} // namespace

const QString FixableProblem::agentFailureChip = QStringLiteral("Agent not working");

QString FixableProblem::actionTitle(const Place &place)
{
    if (const auto *project = std::get_if<ProjectPlace>(&place))
        return QStringLiteral("Open ") + sectionTitle(project->section);
    return QStringLiteral("Check Again");
}

FixableProblem::Key FixableProblem::trackerKey(std::optional<IssueProvider> tracker)
{
    switch (tracker.value_or(IssueProvider::github)) {
    case IssueProvider::github:
        return Key::github;
    case IssueProvider::gitlab:
        return Key::gitlab;
    case IssueProvider::jira:
        return Key::jira;
    case IssueProvider::linear:
        return Key::linear;
    }
    return Key::github;
}

bool FixableProblem::isAgentFailure() const
{
    return key == Key::aiProvider && chip == agentFailureChip;
}

FixableProblem FixableProblem::screenRecordingOff(bool waylandSession)
{
    const QString message =
        waylandSession
            ? QStringLiteral("This Wayland session offers no screen sharing portal, so Tollix "
                             "can't record it. Install xdg-desktop-portal with a backend for "
                             "this desktop, or log in to an X11 session, then start again.")
            : QStringLiteral("Tollix can't reach an X display that it can record (with shared "
                             "memory or composite grabs, and a copy that really reads the "
                             "screen), so it doesn't see the screen. Start Tollix in an X11 "
                             "session, then start again.");
    return makeProblem(Key::screenRecording, QStringLiteral("Tollix can't see the screen"), message,
                       systemPlace(), std::nullopt, shieldSymbol);
}

const FixableProblem &FixableProblem::inputMonitoringOff()
{
    static const FixableProblem problem = makeProblem(
        Key::inputMonitoring, QStringLiteral("Clicks and keys aren't being logged"),
        QStringLiteral("The X display offers no XInput 2, so the timeline and the AI won't see "
                       "what you clicked or typed. Record on an X server with XInput 2."),
        systemPlace(), QStringLiteral("No clicks logged"), shieldSymbol);
    return problem;
}

const FixableProblem &FixableProblem::inputMonitoringInactive()
{
    static const FixableProblem problem = makeProblem(
        Key::inputMonitoring, QStringLiteral("Clicks and keys aren't being logged"),
        QStringLiteral("XInput 2 is there but Tollix isn't receiving input events yet. Quit and "
                       "reopen Tollix, then start the recording again."),
        systemPlace(), QStringLiteral("No keys logged"), shieldSymbol);
    return problem;
}

const FixableProblem &FixableProblem::accessibilityOff()
{
    static const FixableProblem problem = makeProblem(
        Key::accessibility, QStringLiteral("Clicked UI elements can't be named"),
        QStringLiteral("“Name clicked UI elements” is on, but the accessibility bus is off, so "
                       "clicks are logged only as positions. Turn on assistive technologies in "
                       "the desktop's accessibility settings, then start the recording again."),
        systemPlace(), std::nullopt, shieldSymbol);
    return problem;
}

const FixableProblem &FixableProblem::aiProviderMissing()
{
    static const FixableProblem problem = makeProblem(
        Key::aiProvider, QStringLiteral("Nothing is set up to analyze captures"),
        QStringLiteral("Captures are saved, but nothing gets analyzed until you choose a provider "
                       "under AI analysis."),
        projectPlace(ProjectSection::analysis), std::nullopt, QStringLiteral("key.slash"));
    return problem;
}

const FixableProblem &FixableProblem::browserNotConnected()
{
    static const FixableProblem problem = makeProblem(
        Key::browser, QStringLiteral("Chrome isn't connected"),
        QStringLiteral("Chrome console & network logging is on, but Chrome isn't running with "
                       "remote debugging. Quit Chrome, copy the start command from Browser "
                       "errors and run it — Tollix connects by itself."),
        projectPlace(ProjectSection::browser), std::nullopt, QStringLiteral("network.slash"));
    return problem;
}

FixableProblem FixableProblem::browserNotConnected(const std::optional<DebuggingBrowser> &browser,
                                                   int port, const QString &profileFolder)
{
    FixableProblem problem = browserNotConnected();
    if (!browser) {
        problem.message =
            QStringLiteral("Chrome console & network logging is on, but no browser is running with "
                           "remote debugging. Start Chrome, Chromium, Brave, Edge or Vivaldi with "
                           "--remote-debugging-port=%1 and a --user-data-dir folder of its own — "
                           "Tollix connects by itself.")
                .arg(port);
        return problem;
    }
    problem.message =
        QStringLiteral("Chrome console & network logging is on, but %1 isn't running with remote "
                       "debugging. Quit %1 and start it with this command — Tollix connects by "
                       "itself:\n%2\n%1 then uses a profile folder of its own in Tollix's data "
                       "folder, because it ignores remote debugging on your usual profile.")
            .arg(browser->name, browser->command(port, profileFolder));
    return problem;
}

FixableProblem FixableProblem::narrationOff(const QString &message,
                                            const std::optional<QUrl> &settingsURL)
{
    const Place place =
        settingsURL ? Place(SystemPlace{*settingsURL}) : projectPlace(ProjectSection::permissions);
    return makeProblem(Key::narration, QStringLiteral("Talk to capture is off"), message, place,
                       QStringLiteral("Speech off"), QStringLiteral("mic.slash"));
}

FixableProblem FixableProblem::newerLibrary(qint64 schemaVersion)
{
    return makeProblem(
        Key::libraryVersion, QStringLiteral("This library is from a newer Tollix"),
        QStringLiteral("A newer version of Tollix wrote this library (library version %1), so "
                       "this one only reads it: it changes nothing in the library and does not "
                       "record. Update Tollix to record and edit again.")
            .arg(schemaVersion),
        projectPlace(ProjectSection::permissions), QStringLiteral("Library read-only"),
        driveSymbol);
}

FixableProblem FixableProblem::unreadableFiles(const QStringList &lines)
{
    QStringList shown = lines.mid(0, shownFileLines);
    if (lines.size() > shownFileLines)
        shown.append(QStringLiteral("and %1 more").arg(lines.size() - shownFileLines));
    return makeProblem(Key::libraryFiles, QStringLiteral("Some of Tollix's files can't be read"),
                       QStringLiteral("Tollix left them as they were and changed nothing in "
                                      "them: ") +
                           shown.join(QStringLiteral("; ")) + u'.',
                       projectPlace(ProjectSection::permissions),
                       QStringLiteral("Unreadable files"), driveSymbol);
}

FixableProblem FixableProblem::recordingNotSaved(const QString &reason)
{
    return makeProblem(Key::recordingStorage, QStringLiteral("Tollix can't save the recording"),
                       QStringLiteral("Writing the screen recording failed: ") + reason +
                           QStringLiteral(". New captures can't be saved until it writes again: "
                                          "make room on the disk that holds the library."),
                       projectPlace(ProjectSection::permissions),
                       QStringLiteral("Recording not saved"), driveSymbol);
}

} // namespace tollix

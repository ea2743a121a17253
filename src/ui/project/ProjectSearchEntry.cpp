#include "ui/project/ProjectSearchEntry.h"

#include "model/AgentCLI.h"
#include "model/CaptureSummary.h"
#include "model/Project.h"
#include "ui/project/ProjectSearchIndex.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace tollix {

namespace {

ProjectSearchEntry setting(const char *title, const char *detail, ProjectSection section,
                           const char *keywords = "")
{
    return {QString::fromUtf8(title), QString::fromUtf8(detail), section,
            QString::fromUtf8(keywords)};
}

ProjectSearchEntry setting(const char *title, const char *detail, ProjectSection section,
                           const QString &keywords)
{
    return {QString::fromUtf8(title), QString::fromUtf8(detail), section, keywords};
}

// The fix page lists every coding agent it finds by its name.
QString codingAgentNames()
{
    QStringList names;
    for (const AgentCLI &agent : AgentCLI::catalog())
        names.append(agent.name.toLower());
    return names.join(QStringLiteral(", "));
}

QString targetText(const ProjectSearchEntry::Target &target)
{
    if (const auto *section = std::get_if<ProjectSection>(&target))
        return QStringLiteral("section:") + toText(*section);
    if (const auto *project = std::get_if<ProjectSearchEntry::Project>(&target))
        return QStringLiteral("project:") + project->id.toString(QUuid::WithoutBraces);
    return QStringLiteral("capture:") +
           std::get<ProjectSearchEntry::Capture>(target).id.toString(QUuid::WithoutBraces);
}

} // namespace

QString ProjectSearchEntry::id() const
{
    return targetText(target) + u'-' + title + u'-' + detail;
}

// The keywords of an entry hold the label of every row its page shows, so
// that whatever the user reads on a page finds it; rows are separated by
// commas.
const QList<ProjectSearchEntry> &ProjectSearchEntry::catalog()
{
    using S = ProjectSection;
    static const QList<ProjectSearchEntry> entries{
        setting("Issue destinations", "Issues", S::issues, "default action"),
        setting("Linear", "Issues · destination", S::issues),
        setting("GitHub Issues", "Issues · destination", S::issues, "repository token"),
        setting("GitLab Issues", "Issues · destination", S::issues),
        setting("Jira", "Issues · destination", S::issues),
        setting("Fix targets", "Fix", S::fix, "default action"),
        setting("AmpCode Orbs", "Fix · remote target", S::fix),
        setting(
            "Local coding agents", "Fix · local target", S::fix,
            QStringLiteral("claude codex opencode amp cli, shell command, no coding agent found, "
                           "couldn't look for coding agents, ") +
                codingAgentNames()),
        setting("Saved captures", "Captures", S::captures),
        setting("Recording source", "Recording", S::recording,
                "hide tollix from recordings, capture sound, tool wheel design, notch review, "
                "confirmation position"),
        setting("Rolling buffer", "Recording", S::recording,
                "minutes history, keep recording after marking"),
        setting("Storage", "Recording", S::recording, "disk library"),
        setting("Frame rate and resolution", "Recording · quality", S::recording,
                "fps, max resolution"),
        setting("Talk to capture", "Recording · hands-free", S::recording,
                "narration voice microphone, only with an issue or feature keyword, pause that "
                "ends an item, transcribe my voice"),
        setting("Dictation vocabulary", "Dictation · names and technical terms", S::dictation),
        setting("Custom pronunciation words", "Dictation · speech recognition", S::dictation),
        setting("Detect browser errors", "Browser errors", S::browser,
                "chrome console network, capture when an error appears, automatic capture "
                "cooldown"),
        setting("Attach errors individually", "Browser errors", S::browser),
        setting("Muted signatures", "Browser errors", S::browser),
        setting("Local until sent", "Privacy", S::privacy),
        setting("Secret redaction", "Privacy", S::privacy),
        setting("Excluded sites", "Privacy", S::privacy),
        setting("Input logging", "Privacy · clicks and keystrokes", S::privacy,
                "mouse clicks and scrolls, name clicked elements, app and window focus"),
        setting("Shortcuts and keybindings", "Shortcuts", S::shortcuts,
                "capture bug, open tool wheel, toggle microphone, open top menu, open latest, "
                "stop or start recording, switch project, new project, open settings, search "
                "settings, focus sidebar, order saved captures, toggle saved captures, move / "
                "open menu, execute selected action, quit tollix, dismiss, hot key, hotkey"),
        setting("Leader key detection", "Shortcuts · Neovim, Vim, Vi, Emacs, tmux, cmux, Zellij",
                S::shortcuts),
        setting("AI analysis", "Tollix · provider and model", S::analysis,
                "openai gemini chatgpt agent, analyze captures with, analyze captures "
                "automatically, include click/keystroke timeline in the prompt, max frames per "
                "capture, image detail, api key (sk-…), api key (ai studio), reasoning effort, "
                "api base url, coding agent, command"),
        setting("Agent handoff", "Tollix · MCP server", S::handoff,
                "mcp port, run the local mcp server so a coding agent can pull handed-off bugs"),
        setting("Permissions", "Tollix · screen recording, microphone", S::permissions,
                "input monitoring, accessibility, speech recognition, library size, location"),
        setting("Updates", "Tollix · version and channel", S::updates,
                "update, check for updates automatically, receive development builds, last "
                "checked"),
    };
    return entries;
}

ProjectSearchEntry ProjectSearchEntry::projectEntry(const tollix::Project &project)
{
    const QString source = project.sourceDescription.isEmpty()
                               ? QStringLiteral("No recording source yet")
                               : project.sourceDescription;
    return {project.name, QStringLiteral("Project · ") + source, Project{project.id}, {}};
}

ProjectSearchEntry ProjectSearchEntry::captureEntry(const CaptureSummary &capture,
                                                    const std::optional<QString> &projectName)
{
    const QString reportTitle = capture.report ? capture.report->title : QString();
    QString title = capture.comment;
    if (title.isEmpty())
        title = reportTitle;
    if (title.isEmpty())
        title = capture.displayTitle();
    // Month names in English, as every date of the application reads.
    const QString made =
        QLocale::c().toString(capture.createdAt.toLocalTime(), QStringLiteral("MMM d · HH:mm"));
    const QString detail = QStringLiteral("Capture · ") +
                           projectName.value_or(QStringLiteral("My Project")) +
                           QStringLiteral(" · ") + made;
    return {title, detail, Capture{capture.id}, reportTitle};
}

QList<ProjectSearchEntry> ProjectSearchEntry::allEntries(const QList<tollix::Project> &projects,
                                                         const QList<CaptureSummary> &captures,
                                                         const CaptureProjectName &projectName)
{
    QList<ProjectSearchEntry> entries = catalog();
    entries.reserve(entries.size() + projects.size() + captures.size());
    for (const tollix::Project &project : projects)
        entries.append(projectEntry(project));
    QList<const CaptureSummary *> newestFirst;
    newestFirst.reserve(captures.size());
    for (const CaptureSummary &capture : captures)
        newestFirst.append(&capture);
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const CaptureSummary *a, const CaptureSummary *b) {
                         return a->createdAt > b->createdAt;
                     });
    for (const CaptureSummary *capture : newestFirst)
        entries.append(captureEntry(*capture, projectName ? projectName(*capture) : std::nullopt));
    return entries;
}

QList<ProjectSearchEntry> ProjectSearchEntry::matching(const QList<ProjectSearchEntry> &entries,
                                                       const QString &query)
{
    return ProjectSearchIndex(entries).matching(query);
}

QList<ProjectSearchEntry> ProjectSearchEntry::results(const QList<ProjectSearchEntry> &entries,
                                                      const QString &query, int captureLimit)
{
    return ProjectSearchIndex(entries).results(query, captureLimit);
}

} // namespace tollix

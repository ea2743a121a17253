#include "model/ProjectSection.h"

namespace tollix {

QString sectionTitle(ProjectSection section)
{
    switch (section) {
    case ProjectSection::overview:
        return QStringLiteral("Actions & destinations");
    case ProjectSection::captures:
        return QStringLiteral("Captures");
    case ProjectSection::recording:
        return QStringLiteral("Recording");
    case ProjectSection::dictation:
        return QStringLiteral("Dictation");
    case ProjectSection::issues:
        return QStringLiteral("Issues");
    case ProjectSection::fix:
        return QStringLiteral("Fix");
    case ProjectSection::browser:
        return QStringLiteral("Browser errors");
    case ProjectSection::privacy:
        return QStringLiteral("Privacy");
    case ProjectSection::shortcuts:
        return QStringLiteral("Shortcuts");
    case ProjectSection::analysis:
        return QStringLiteral("AI analysis");
    case ProjectSection::handoff:
        return QStringLiteral("Agent handoff");
    case ProjectSection::permissions:
        return QStringLiteral("Permissions & storage");
    case ProjectSection::updates:
        return QStringLiteral("Updates");
    }
    return {};
}

QString sectionHeading(ProjectSection section)
{
    switch (section) {
    case ProjectSection::issues:
        return QStringLiteral("Issue destinations");
    case ProjectSection::fix:
        return QStringLiteral("Fix targets");
    case ProjectSection::shortcuts:
        return QStringLiteral("Shortcuts and keybindings");
    default:
        return sectionTitle(section);
    }
}

QString sectionSubtitle(ProjectSection section)
{
    switch (section) {
    case ProjectSection::overview:
        return QStringLiteral("Choose where issues are created and where fixes run.");
    case ProjectSection::captures:
        return QStringLiteral("Saved captures stay local until you choose an action.");
    case ProjectSection::recording:
        return QStringLiteral("Configure the rolling replay and recording source.");
    case ProjectSection::dictation:
        return QStringLiteral("Teach Tollix the words your team uses.");
    case ProjectSection::issues:
        return QStringLiteral("Choose where connected issues are created.");
    case ProjectSection::fix:
        return QStringLiteral("Choose cloud and local execution targets.");
    case ProjectSection::browser:
        return QStringLiteral("Control error detection, attachment, and muted signatures.");
    case ProjectSection::privacy:
        return QStringLiteral("Keep capture data local and redact sensitive values.");
    case ProjectSection::shortcuts:
        return QStringLiteral("Capture and act with global shortcuts or your existing leader key.");
    case ProjectSection::analysis:
        return QStringLiteral("Choose what analyzes captures and how much of them it sees.");
    case ProjectSection::handoff:
        return QStringLiteral("Let a coding agent on this computer pull the bugs you hand off.");
    case ProjectSection::permissions:
        return QStringLiteral("What Tollix may record, and where the recordings live.");
    case ProjectSection::updates:
        return QStringLiteral("Keep Tollix current.");
    }
    return {};
}

QString sectionGlyph(ProjectSection section)
{
    switch (section) {
    case ProjectSection::overview:
        return QStringLiteral("\u25A2");
    case ProjectSection::captures:
        return QStringLiteral("\u25A3");
    case ProjectSection::recording:
        return QStringLiteral("\u25CE");
    case ProjectSection::dictation:
        return QString::fromUcs4(U"\U0001F399");
    case ProjectSection::issues:
        return QStringLiteral("!");
    case ProjectSection::fix:
        return QStringLiteral("\u2726");
    case ProjectSection::browser:
        return QStringLiteral("\u25C7");
    case ProjectSection::privacy:
        return QStringLiteral("\u25C8");
    case ProjectSection::shortcuts:
        return QStringLiteral("\u2328");
    case ProjectSection::analysis:
        return QStringLiteral("\u2727");
    case ProjectSection::handoff:
        return QStringLiteral("\u21C4");
    case ProjectSection::permissions:
        return QStringLiteral("\u25D0");
    case ProjectSection::updates:
        return QStringLiteral("\u21BB");
    }
    return {};
}

bool isAppWideSection(ProjectSection section)
{
    return appSectionGroup().contains(section);
}

const QList<ProjectSection> &topSectionGroup()
{
    static const QList<ProjectSection> group{ProjectSection::overview, ProjectSection::captures};
    return group;
}

const QList<ProjectSection> &configureSectionGroup()
{
    static const QList<ProjectSection> group{
        ProjectSection::recording, ProjectSection::dictation, ProjectSection::issues,
        ProjectSection::fix,       ProjectSection::browser,   ProjectSection::privacy,
        ProjectSection::shortcuts,
    };
    return group;
}

const QList<ProjectSection> &appSectionGroup()
{
    static const QList<ProjectSection> group{ProjectSection::analysis, ProjectSection::handoff,
                                             ProjectSection::permissions, ProjectSection::updates};
    return group;
}

const QList<ProjectSection> &sectionNavigationOrder()
{
    static const QList<ProjectSection> order =
        topSectionGroup() + configureSectionGroup() + appSectionGroup();
    return order;
}

} // namespace tollix

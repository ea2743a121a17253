#pragma once

#include "model/EnumText.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The sections of the project window. Other parts of the application point
// into the window by naming one (a problem's fix place, a search entry).
enum class ProjectSection {
    overview,
    captures,
    recording,
    dictation,
    issues,
    fix,
    browser,
    privacy,
    shortcuts,
    analysis,
    handoff,
    permissions,
    updates,
};

inline constexpr EnumText<ProjectSection, 13> projectSectionText{{{
    {ProjectSection::overview, u"overview"},
    {ProjectSection::captures, u"captures"},
    {ProjectSection::recording, u"recording"},
    {ProjectSection::dictation, u"dictation"},
    {ProjectSection::issues, u"issues"},
    {ProjectSection::fix, u"fix"},
    {ProjectSection::browser, u"browser"},
    {ProjectSection::privacy, u"privacy"},
    {ProjectSection::shortcuts, u"shortcuts"},
    {ProjectSection::analysis, u"analysis"},
    {ProjectSection::handoff, u"handoff"},
    {ProjectSection::permissions, u"permissions"},
    {ProjectSection::updates, u"updates"},
}}};

inline QString toText(ProjectSection section)
{
    return projectSectionText.text(section);
}

template<> inline std::optional<ProjectSection> fromText<ProjectSection>(QStringView text)
{
    return projectSectionText.value(text);
}

inline size_t qHash(ProjectSection section, size_t seed = 0)
{
    return ::qHash(int(section), seed);
}

// The sidebar label: "AI analysis", "Permissions & storage".
QString sectionTitle(ProjectSection section);
// The page title; the sidebar label except for issues, fix and shortcuts.
QString sectionHeading(ProjectSection section);
// The line under the page title.
QString sectionSubtitle(ProjectSection section);
// The one-character mark beside the section's name.
QString sectionGlyph(ProjectSection section);
// The application-wide sections: their pages belong to no project.
bool isAppWideSection(ProjectSection section);

// The sections as the sidebar groups them: the project's own rows, its
// configuration, then the application's pages.
const QList<ProjectSection> &topSectionGroup();
const QList<ProjectSection> &configureSectionGroup();
const QList<ProjectSection> &appSectionGroup();
// The three groups one after another: every section once, in the order the
// sidebar's keys walk them.
const QList<ProjectSection> &sectionNavigationOrder();

} // namespace tollix

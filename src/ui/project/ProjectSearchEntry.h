#pragma once

#include "model/ProjectSection.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>

namespace tollix {

struct CaptureSummary;
struct Project;

// One hit of the settings window's search: a section of the window, a
// project or a capture, with the two lines a result row shows and words
// that are searched but never shown.
struct ProjectSearchEntry
{
    struct Project
    {
        QUuid id;
        bool operator==(const Project &) const = default;
    };
    struct Capture
    {
        QUuid id;
        bool operator==(const Capture &) const = default;
    };
    using Target = std::variant<ProjectSection, Project, Capture>;

    QString title;
    QString detail;
    Target target;
    QString keywords;

    bool operator==(const ProjectSearchEntry &) const = default;

    // Unique within one list: the target, then title and detail.
    QString id() const;

    // The settings the search knows, in the order it lists them.
    static const QList<ProjectSearchEntry> &catalog();

    using CaptureProjectName = std::function<std::optional<QString>(const CaptureSummary &)>;
    // Everything the search finds: the settings, then every project in the
    // model's order, then every capture, newest first.
    static QList<ProjectSearchEntry> allEntries(const QList<tollix::Project> &projects,
                                                const QList<CaptureSummary> &captures,
                                                const CaptureProjectName &projectName);
    static ProjectSearchEntry projectEntry(const tollix::Project &project);
    // Titled by its note, else its report's title, else "Bug #7"; the
    // detail names its project ("My Project" when that is gone) and when
    // it was made.
    static ProjectSearchEntry captureEntry(const CaptureSummary &capture,
                                           const std::optional<QString> &projectName);

    // The entries whose title, detail and keywords hold the query, trimmed
    // and lower-cased, as one piece; every entry for a blank query. The
    // order stays: nothing is ranked.
    static QList<ProjectSearchEntry> matching(const QList<ProjectSearchEntry> &entries,
                                              const QString &query);
    // The matching entries with no more than captureLimit captures: the
    // newest, since captures come newest first.
    static QList<ProjectSearchEntry> results(const QList<ProjectSearchEntry> &entries,
                                             const QString &query, int captureLimit);
    static constexpr int captureLimit = 60;
};

} // namespace tollix

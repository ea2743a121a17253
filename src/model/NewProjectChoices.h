#pragma once

#include "model/AmpOrbSize.h"
#include "model/EnumText.h"
#include "model/IssueProvider.h"
#include "model/Project.h"
#include "model/TrackerDefault.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// What the captures of a new project lead to.
enum class NewProjectMode { issue, cloud, local };

inline constexpr EnumText<NewProjectMode, 3> newProjectModeTexts{{{
    {NewProjectMode::issue, u"issue"},
    {NewProjectMode::cloud, u"cloud"},
    {NewProjectMode::local, u"local"},
}}};

inline QString toText(NewProjectMode mode)
{
    return newProjectModeTexts.text(mode);
}

template<> inline std::optional<NewProjectMode> fromText<NewProjectMode>(QStringView text)
{
    return newProjectModeTexts.value(text);
}

enum class RecordingSourceKind { tab, window, screen, app };

inline constexpr EnumText<RecordingSourceKind, 4> recordingSourceKindTexts{{{
    {RecordingSourceKind::tab, u"tab"},
    {RecordingSourceKind::window, u"window"},
    {RecordingSourceKind::screen, u"screen"},
    {RecordingSourceKind::app, u"app"},
}}};

inline QString toText(RecordingSourceKind kind)
{
    return recordingSourceKindTexts.text(kind);
}

template<> inline std::optional<RecordingSourceKind> fromText<RecordingSourceKind>(QStringView text)
{
    return recordingSourceKindTexts.value(text);
}

// One open page of a browser, in the browser's order.
struct BrowserTab
{
    QString title;
    QString url;
};

// One source a new project can record.
struct RecordingSourceOption
{
    QString key;        // becomes the project's sourceKey
    QString label;      // becomes the project's sourceDescription
    QString suggestion; // a project name, or empty

    bool operator==(const RecordingSourceOption &) const = default;

    // The options for a browser's tabs; its own pages are left out.
    static QList<RecordingSourceOption> fromBrowserTabs(const QList<BrowserTab> &tabs,
                                                        const QString &browserName,
                                                        const QString &browserBundleID);
};

// Everything the new-project window hands over.
struct NewProjectChoices
{
    QString name;
    NewProjectMode mode = NewProjectMode::issue;
    std::optional<IssueProvider> issueProvider;
    std::optional<TrackerDefault> trackerDefault;
    QString githubRepository;
    QString ampProject;
    AmpOrbSize orbSize = AmpOrbSize::small;
    std::optional<QString> localAgentID;
    bool useShell = false;
    QString folder;
    QString shellCommand;
    std::optional<RecordingSourceOption> source;

    bool operator==(const NewProjectChoices &) const = default;

    // Writes the choices into project; fields the choices do not cover stay.
    void apply(Project &project) const;

    // The non-empty texts joined with " · ".
    static QString joinedNonEmpty(const QStringList &texts);
};

// The branch taken in the first-run fix hand-off step.
enum class OnboardingFixPath { remote, local };

// What the remote branch of that step passes on.
struct RemoteFixChoice
{
    QString repository; // "org/repo"

    bool operator==(const RemoteFixChoice &) const = default;
};

// Project names suggested by folders, repositories, commands and pages.
namespace ProjectNaming {

QString lastPathComponent(const QString &path);
QString suggestedName(const QString &command);
QString nameFromURL(const QString &url);
QString capitalizedWords(const QString &text);

} // namespace ProjectNaming

} // namespace tollix

#pragma once

#include "model/CaptureAction.h"
#include "model/FixTarget.h"
#include "model/IssueProvider.h"
#include "model/TrackerDefault.h"

#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// One project: the choices that apply to every capture made in it.
// All projects live together in projects.json (ProjectsFile).
// Read leniently key by key: only a missing or unreadable `id` makes a
// project unreadable; every other key falls back to its default.
struct Project
{
    // The keys of older files; read, never written.
    struct LegacyKeys
    {
        // A single TrackerDefault for the project's issueProvider.
        static inline const QString trackerDefault = QStringLiteral("trackerDefault");
    };

    static inline const QString defaultName = QStringLiteral("My Project");

    QUuid id;
    QString name = QStringLiteral("My Project");
    QDateTime createdAt;
    CaptureAction defaultAction = CaptureAction::issue;
    QString sourceKey; // capture-source key ("display:…", "window:…", "app:…"), or empty
    QString sourceDescription; // the label of that source
    QString issueRepository;   // GitHub "owner/name", or empty
    std::optional<IssueProvider> issueProvider;
    // Default destination per tracker, keyed by the IssueProvider's stored text.
    QMap<QString, TrackerDefault> trackerDefaults;
    std::optional<QString> issueLabels; // comma-separated GitHub labels
    std::optional<bool> autoCreateIssues;
    std::optional<FixTarget> fixTarget;
    QString workingDirectory;
    QString shellCommand;
    QString ampProject; // "org/repo"
    QString ampOrbSize; // stored orb-size text, or empty

    friend bool operator==(const Project &, const Project &) = default;

    // The entry of trackerDefaults stored under provider's text, if any.
    std::optional<TrackerDefault> trackerDefault(IssueProvider provider) const;

    // All sixteen keys; issueProvider, issueLabels, autoCreateIssues and
    // fixTarget only when present; trackerDefaults always, {} when empty.
    QJsonObject toJson() const;
    // Throws json::DecodeError only when the value is not an object or `id`
    // is missing or not a UUID text. A missing or unreadable createdAt
    // becomes clock.now().
    static Project fromJson(const QJsonValue &value,
                            const platform::Clock &clock = platform::Clock::system());
};

size_t qHash(const Project &project, size_t seed = 0);

} // namespace tollix

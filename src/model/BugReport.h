#pragma once

#include "model/BugSeverity.h"
#include "model/BugWindow.h"
#include "model/EnvironmentInfo.h"
#include "model/EvidenceChoice.h"
#include "model/ReportOutcome.h"
#include "model/ReportType.h"
#include "model/TimestampNote.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// The structured report of a capture: what an AI provider returns and the
// user edits. Its JSON keys are the snake_case keys the providers are asked
// to produce, so the same reader serves the library's files and a model's
// answer.
struct BugReport
{
    QString title;
    // One line: the problem, or the change or feature requested.
    QString summary;
    QString expectedBehavior;
    QString actualBehavior;
    QList<QString> reproductionSteps;
    QList<TimestampNote> relevantTimestamps;
    BugSeverity severity = BugSeverity::unknown;
    // 0 to 1 as given by the provider; never clamped.
    double confidence = 0;
    QString uncertaintyNotes;
    QList<QString> environmentObservations;
    ReportType reportType = ReportType::bug;
    ReportOutcome outcome = ReportOutcome::confirmed;
    std::optional<BugWindow> bugWindow;
    EvidenceChoice evidence = EvidenceChoice::video;
    // Clip time (minutes:seconds) of the frame that best shows the issue.
    QString screenshotTime;
    // Further, distinct issues seen in the same clip.
    std::optional<QList<BugReport>> additionalItems;
    // The key of an already reported issue this one repeats; empty when new.
    QString duplicateOf;

    bool operator==(const BugReport &) const = default;

    // True when the report carries nothing useful.
    bool isEmpty() const;

    // The report to keep when a new analysis arrives for a report the user
    // has edited: the user's non-empty texts and steps survive, everything
    // else comes from the new report, and additional items are dropped.
    static BugReport merged(const std::optional<BugReport> &earlier, const BugReport &newer);

    // The report for agents, bundles and the report pane, with the capture's
    // environment in place of the observations.
    QJsonObject jsonObject(const EnvironmentInfo &environment) const;

    // Lenient: fails only when the value is not an object; every other key
    // that is missing, null or unreadable takes its default.
    static BugReport fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    // The keys of the long texts, all but the title and the key moments,
    // that a read of the library's list leaves out (CaptureSummary).
    static const QStringList &heldTextKeys();
    // The keys of the fields a list row shows: the title, the kind, the
    // outcome, the severity, the confidence and the duplicate.
    static const QStringList &headlineKeys();
};

size_t qHash(const BugReport &report, size_t seed = 0);

} // namespace tollix

#pragma once

#include "model/BugCapture.h"
#include "model/BugSeverity.h"
#include "model/HeldDetails.h"
#include "model/ReportOutcome.h"
#include "model/ReportType.h"

#include <QJsonValue>

#include <optional>
#include <utility>

namespace tollix {

// A capture as the library's list keeps it: what list rows, counts, the
// sidebar, searches and the panels read, with the rest of the record (the
// report's texts, the annotations, the environment, the voice, the trims,
// the analysis but for its progress) held compressed. whole() gives the
// full record; a large library then holds little more of each capture than
// a row needs. The fields are named as BugCapture's.
struct CaptureSummary
{
    // What a row shows of the report.
    struct Report
    {
        QString title;
        QString duplicateOf;
        double confidence = 0;
        BugSeverity severity = BugSeverity::unknown;
        ReportType reportType = ReportType::bug;
        ReportOutcome outcome = ReportOutcome::confirmed;

        bool operator==(const Report &) const = default;
    };
    // What a row shows of a running analysis.
    struct Analysis
    {
        std::optional<QString> progressMessage;

        bool operator==(const Analysis &) const = default;
    };

    QUuid id;
    QUuid sessionID;
    qint64 number = 0;
    QDateTime createdAt;
    BugStatus status = BugStatus::analyzed();
    QString folderName;
    std::optional<ClipInfo> clip;
    std::optional<QString> thumbnailFileName;
    QString comment;
    std::optional<QString> evidenceClipFileName;
    std::optional<QString> evidenceImageFileName;
    std::optional<Report> report;
    std::optional<Analysis> analysis;
    QList<IssueLink> issues;
    qint64 eventCount = 0;
    std::optional<HandoffInfo> handoff;
    std::optional<QUuid> parentID;
    std::optional<CaptureAction> action;
    bool reportEditedByUser = false;
    // The rest of the record, compressed; never written to a file.
    HeldDetails rest;

    CaptureSummary() = default;
    // The list's form of a whole capture.
    CaptureSummary(const BugCapture &whole);

    bool operator==(const CaptureSummary &) const = default;

    // The full record.
    BugCapture whole() const;
    qsizetype annotationCount() const;
    // As BugCapture::displayTitle: "Bug #3".
    QString displayTitle() const;

    // A bug.json read as the list keeps it, lenient as BugCapture::fromJson
    // and giving what its whole read gives; the held part of the record is
    // never decoded on the way.
    static CaptureSummary fromJson(const QJsonValue &value);

    // The other captures that repeat the one with id or that it repeats,
    // directly or through others.
    static QList<CaptureSummary> duplicateGroup(const QUuid &id,
                                                const QList<CaptureSummary> &captures);
    // The earliest issue of that group filed in the given tracker, with the
    // capture that holds it.
    static std::optional<std::pair<IssueLink, CaptureSummary>>
    duplicateIssueLink(const QUuid &id, const QList<CaptureSummary> &captures,
                       const QString &tracker);
};

} // namespace tollix

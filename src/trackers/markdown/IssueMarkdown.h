#pragma once

#include "model/BugCapture.h"
#include "model/BugReport.h"
#include "model/InputEvent.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Markdown made from a capture, its report and its recorded events: the full
// report, the title and body of a tracker issue, and a coding agent's brief.
// Pure functions; they read nothing but their arguments.
namespace tollix::IssueMarkdown {

struct TrackerBody
{
    QString title;
    QString body;
    QStringList labels;

    bool operator==(const TrackerBody &) const = default;
};

// The full report. events: the capture's events in time order; only those
// within the bug window around the mark are shown. recordingLocation, when
// given, is named as where the recording lies. hideTypedText replaces typed
// text in the input timeline with bullets.
QString render(const BugCapture &capture, const BugReport &report,
               const std::optional<QUrl> &recordingLocation, const QList<InputEvent> &events,
               bool hideTypedText);

// The title and body of a new issue in any tracker; the body never names a
// local path and is cut to what trackers accept. labels come back unchanged.
TrackerBody trackerBody(const BugCapture &capture, const QList<InputEvent> &events,
                        const QStringList &labels);

// markdown of more than limit characters cut and followed by a note that
// says so; a code block the cut falls in is closed first, so the note reads
// as text, and the cut with its closing line is at most limit characters.
// markdown of at most limit characters comes back as it is.
QString truncated(const QString &markdown, qsizetype limit);

// The report with a heading and an instruction for a coding agent.
QString agentBrief(const BugCapture &capture, const std::optional<QUrl> &recordingLocation,
                   const QList<InputEvent> &events);

} // namespace tollix::IssueMarkdown

#include "trackers/markdown/IssueMarkdown.h"

#include "model/RetainDuration.h"
#include "model/TextCut.h"
#include "model/TimeFormat.h"
#include "trackers/markdown/MarkdownParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tollix::IssueMarkdown {

namespace {

const QChar lf = u'\n';

constexpr qsizetype errorLimit = 25;
constexpr qsizetype networkLimit = 60;
constexpr qsizetype timelineLimit = 150;
constexpr qsizetype trackerBodyLimit = 60'000;
constexpr qsizetype typedBulletLimit = 40;
// A focus change that follows another this quickly replaces it.
// Pre-roll shown for a capture that has no evidence choices.
constexpr double defaultPreRollCap = 60;

// The window class of Tollix's own windows; focus changes to it are no part
// of the bug.
const QString &ownBundleIdentifier()
{
    static const QString identifier = QStringLiteral("tollix");
    return identifier;
}

struct ClipRange
{
    double start = 0;
    double end = 0;

    bool contains(double time) const { return time >= start && time <= end; }
};

std::optional<double> preRollCap(const BugCapture &capture)
{
    if (!capture.evidence)
        return defaultPreRollCap;
    return retainSeconds(capture.evidence->retain);
}

// The stretch of the clip around the mark that the report's event blocks
// cover. A negative mark offset can give an end before the start; such a
// window is empty.
std::optional<ClipRange> bugWindow(const BugCapture &capture)
{
    if (!capture.clip)
        return std::nullopt;
    const ClipInfo &clip = *capture.clip;
    double preRoll = clip.preRollSeconds;
    if (const std::optional<double> cap = preRollCap(capture))
        preRoll = std::min(preRoll, *cap);
    double start = clip.markOffset - preRoll;
    if (capture.spokenStart && *capture.spokenStart < start)
        start = *capture.spokenStart;
    if (!(start >= 0))
        start = 0;
    return ClipRange{start, clip.markOffset + clip.postRollSeconds + 0.5};
}

QList<InputEvent> windowEvents(const BugCapture &capture, const QList<InputEvent> &events)
{
    const std::optional<ClipRange> window = bugWindow(capture);
    if (!window)
        return events;
    QList<InputEvent> inside;
    for (const InputEvent &event : events)
        if (window->contains(event.time))
            inside.append(event);
    return inside;
}

template<class Keep> QList<InputEvent> eventsWhere(const QList<InputEvent> &events, Keep keep)
{
    QList<InputEvent> kept;
    for (const InputEvent &event : events)
        if (keep(event))
            kept.append(event);
    return kept;
}

QList<InputEvent> lastEvents(const QList<InputEvent> &events, qsizetype limit)
{
    return events.size() > limit ? events.mid(events.size() - limit) : events;
}

qsizetype longestBacktickRun(const QString &text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Enough backticks to enclose text: one more than its longest run, at least
// three.
QString codeFence(const QString &text)
{
    return QString(std::max<qsizetype>(longestBacktickRun(text) + 1, 3), u'`');
}

bool isAllSpaces(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// An inline code span that shows text as it stands, whatever a web page put
// in it. Its backtick run is longer than any inside the text, so the text
// cannot close it early. A span strips one space from each end when both ends
// have one, so a text that starts or ends with a backtick (which would join
// the delimiter) or with spaces at both ends gets one more. A span shows line
// breaks as spaces, so they become spaces here: a blank line would end the
// paragraph and with it the span.
QString inlineCode(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString fence(longestBacktickRun(text) + 1, u'`');
    const bool padded = text.startsWith(u'`') || text.endsWith(u'`') ||
                        (text.startsWith(u' ') && text.endsWith(u' ') && !isAllSpaces(text)) ||
                        text.isEmpty();
    const QString pad = padded ? QStringLiteral(" ") : QString();
    return fence + pad + text + pad + fence;
}

QString eventBlock(const QList<InputEvent> &events)
{
    QString block;
    for (const InputEvent &event : events) {
        block +=
            TimeFormat::durationTenths(event.time) + QStringLiteral("  ") + event.summary() + lf;
        for (const QString &line : event.detailLines())
            block += QStringLiteral("    ") + line + lf;
    }
    return block;
}

QString fenced(const QString &text)
{
    const QString fence = codeFence(text);
    return fence + lf + text + fence + lf;
}

bool isTimelineInput(InputEventKind kind)
{
    return isPointerOrKeyboard(kind) || kind == InputEventKind::navigation;
}

bool isNoiseFocus(const InputEvent &event)
{
    if (event.bundleID)
        return InputEvent::systemBundleIDs().contains(*event.bundleID) ||
               *event.bundleID == ownBundleIdentifier();
    return event.appName == QStringLiteral("UserNotificationCenter");
}

// Inputs and navigations, plus the switches between applications that are
// neither system components nor repeats of the last switch.
QList<InputEvent> timelineEvents(const QList<InputEvent> &events)
{
    QList<InputEvent> timeline;
    std::optional<InputEvent> lastFocus;
    for (const InputEvent &event : events) {
        if (isTimelineInput(event.kind)) {
            timeline.append(event);
            continue;
        }
        if (event.kind != InputEventKind::appFocus || isNoiseFocus(event))
            continue;
        if (lastFocus && lastFocus->bundleID == event.bundleID &&
            lastFocus->appName == event.appName)
            continue;
        lastFocus = event;
        timeline.append(event);
    }
    return timeline;
}

QString timelineLine(const InputEvent &event, bool hideTypedText)
{
    const QString context = event.contextSuffix().value_or(QString());
    if (!hideTypedText || event.kind != InputEventKind::typing)
        return event.summary() + context;
    const qsizetype count = characterCount(event.text.value_or(QString()));
    const QString bullets(std::clamp<qsizetype>(count, 1, typedBulletLimit), u'•');
    return QStringLiteral("typed ") + bullets + QStringLiteral(" (") + QString::number(count) +
           QStringLiteral(" characters, hidden)") + context;
}

struct SectionTitles
{
    QString steps;
    QString expected;
    QString actual;
};

SectionTitles sectionTitles(ReportType type)
{
    switch (type) {
    case ReportType::bug:
        return {QStringLiteral("Steps to reproduce"), QStringLiteral("Expected behavior"),
                QStringLiteral("Actual behavior")};
    case ReportType::improvement:
        return {QStringLiteral("What to change"), QStringLiteral("Desired behavior"),
                QStringLiteral("Current behavior")};
    case ReportType::feature:
        return {QStringLiteral("Acceptance criteria"), QStringLiteral("Goal"),
                QStringLiteral("Current state")};
    }
    return {};
}

QString capitalized(const QString &text)
{
    return withFirstCharacterUpper(text);
}

QString confidenceText(double confidence)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f%%", confidence * 100);
    return QStringLiteral("**AI confidence:** ") + QString::fromLatin1(buffer);
}

void appendNoIssueNote(QString &out, const BugReport &report)
{
    if (report.outcome == ReportOutcome::noIssue)
        out += QStringLiteral("> No actionable issue was confirmed for this capture.\n\n");
}

void appendSection(QString &out, const QString &title, const QString &text)
{
    if (!text.isEmpty())
        out += QStringLiteral("## ") + title + lf + text + lf + lf;
}

void appendMetaLine(QString &out, const BugReport &report)
{
    QStringList parts;
    if (report.reportType == ReportType::improvement)
        parts << QStringLiteral("**Type:** Improvement");
    else if (report.reportType == ReportType::feature)
        parts << QStringLiteral("**Type:** Feature");
    if (report.severity != BugSeverity::unknown)
        parts << QStringLiteral("**Severity:** ") + capitalized(toText(report.severity));
    if (report.bugWindow)
        parts << QStringLiteral("**Bug window:** ") + report.bugWindow->start + u'–' +
                     report.bugWindow->end;
    if (report.confidence > 0)
        parts << confidenceText(report.confidence);
    if (!parts.isEmpty())
        out += parts.join(QStringLiteral(" · ")) + lf + lf;
}

void appendSteps(QString &out, const QString &title, const QList<QString> &steps)
{
    if (steps.isEmpty())
        return;
    out += QStringLiteral("## ") + title + lf;
    for (qsizetype i = 0; i < steps.size(); ++i)
        out += QString::number(i + 1) + QStringLiteral(". ") + steps.at(i) + lf;
    out += lf;
}

// Blanks and tabs do not make a note; line breaks do.
bool hasNoteText(const QString &comment)
{
    return std::any_of(comment.begin(), comment.end(), [](QChar c) {
        return c != u'\t' && c.category() != QChar::Separator_Space;
    });
}

void appendTesterNotes(QString &out, const BugCapture &capture)
{
    if (hasNoteText(capture.comment))
        out += QStringLiteral("## Tester notes\n") + capture.comment + lf + lf;
}

void appendVoiceNote(QString &out, const BugCapture &capture)
{
    if (capture.voiceTranscript && !capture.voiceTranscript->isEmpty())
        out += QStringLiteral("## Voice note (transcribed)\n") + *capture.voiceTranscript + lf + lf;
}

void appendErrors(QString &out, const QList<InputEvent> &events)
{
    const QList<InputEvent> errors =
        eventsWhere(events, [](const InputEvent &event) { return isBrowserError(event.kind); });
    if (errors.isEmpty())
        return;
    out += QStringLiteral("## Console / network errors\n") +
           fenced(eventBlock(lastEvents(errors, errorLimit))) + lf;
}

void appendNetworkActivity(QString &out, const QList<InputEvent> &events)
{
    const QList<InputEvent> requests = eventsWhere(events, [](const InputEvent &event) {
        return event.kind == InputEventKind::networkRequest;
    });
    if (requests.isEmpty())
        return;
    out += QStringLiteral("<details>\n<summary>Network activity (") +
           QString::number(requests.size()) + QStringLiteral(" requests)</summary>\n\n") +
           fenced(eventBlock(lastEvents(requests, networkLimit))) +
           QStringLiteral("</details>\n\n");
}

std::optional<QString> firstSelector(const Annotation &annotation)
{
    for (const AnnotationShape &shape : annotation.shapes)
        if (shape.domSelector && !shape.domSelector->isEmpty())
            return shape.domSelector;
    return std::nullopt;
}

void appendTimestampedNotes(QString &out, const BugCapture &capture)
{
    QList<Annotation> notes;
    for (const Annotation &annotation : capture.annotations)
        if (!annotation.note.isEmpty())
            notes.append(annotation);
    if (notes.isEmpty())
        return;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Annotation &a, const Annotation &b) { return a.time < b.time; });
    out += QStringLiteral("## Timestamped notes\n");
    for (const Annotation &note : notes) {
        out +=
            QStringLiteral("- ") + inlineCode(TimeFormat::duration(note.time)) + u' ' + note.note;
        if (const std::optional<QString> selector = firstSelector(note))
            out += QStringLiteral("  (⌖ ") + inlineCode(*selector) + u')';
        out += lf;
    }
    out += lf;
}

void appendRelevantMoments(QString &out, const BugReport &report)
{
    if (report.relevantTimestamps.isEmpty())
        return;
    out += QStringLiteral("## Relevant moments in the recording\n");
    for (const TimestampNote &moment : report.relevantTimestamps)
        out += QStringLiteral("- ") + inlineCode(moment.time) + u' ' + moment.description + lf;
    out += lf;
}

void appendUncertainty(QString &out, const BugReport &report)
{
    if (!report.uncertaintyNotes.isEmpty())
        out += QStringLiteral("> ⚠️ AI uncertainty: ") + report.uncertaintyNotes + lf + lf;
}

void appendObservedContext(QString &out, const BugReport &report)
{
    if (report.environmentObservations.isEmpty())
        return;
    out += QStringLiteral("## Observed context\n");
    for (const QString &item : report.environmentObservations)
        out += QStringLiteral("- ") + item + lf;
    out += lf;
}

void appendEnvironment(QString &out, const BugCapture &capture)
{
    if (capture.environment.entries.isEmpty())
        return;
    out += QStringLiteral("## Environment\n| | |\n|---|---|\n");
    for (const EnvironmentEntry &entry : capture.environment.entries) {
        const QString value = QString(entry.value).replace(u'|', QLatin1String("\\|"));
        out += QStringLiteral("| ") + entry.key + QStringLiteral(" | ") + value +
               QStringLiteral(" |\n");
    }
    out += lf;
}

void appendInputTimeline(QString &out, const QList<InputEvent> &events, bool hideTypedText)
{
    const QList<InputEvent> timeline = timelineEvents(events);
    if (timeline.isEmpty())
        return;
    QString lines;
    for (const InputEvent &event : InputEvent::condensed(timeline, timelineLimit))
        lines += TimeFormat::durationTenths(event.time) + QStringLiteral("  ") +
                 timelineLine(event, hideTypedText) + lf;
    out += QStringLiteral("<details>\n<summary>Input timeline (") +
           QString::number(timeline.size()) + QStringLiteral(" events)</summary>\n\n") +
           fenced(lines) + QStringLiteral("</details>\n\n");
}

void appendRecording(QString &out, const BugCapture &capture,
                     const std::optional<QUrl> &recordingLocation)
{
    if (!capture.clip)
        return;
    out += QStringLiteral("## Recording\n");
    if (capture.evidenceClipFileName)
        out += QStringLiteral("An AI-trimmed clip of exactly the bug (") +
               inlineCode(QStringLiteral("evidence.mp4")) +
               QStringLiteral(") sits next to the full recording.\n");
    out += QStringLiteral("Screen recording ") + inlineCode(capture.clip->fileName) +
           QStringLiteral(" (") + TimeFormat::duration(capture.clip->durationSeconds) +
           QStringLiteral(", bug marked at ") + TimeFormat::duration(capture.clip->markOffset) +
           u')';
    if (recordingLocation)
        out +=
            QStringLiteral(" is stored locally at ") + inlineCode(recordingLocation->toLocalFile());
    out += QStringLiteral(".\n\n");
}

BugReport reportWithTitle(const QString &title)
{
    BugReport report;
    report.title = title;
    return report;
}

} // namespace

QString render(const BugCapture &capture, const BugReport &report,
               const std::optional<QUrl> &recordingLocation, const QList<InputEvent> &events,
               bool hideTypedText)
{
    const QList<InputEvent> shown = windowEvents(capture, events);
    const SectionTitles titles = sectionTitles(report.reportType);
    QString out;
    appendNoIssueNote(out, report);
    appendSection(out, QStringLiteral("Summary"), report.summary);
    appendMetaLine(out, report);
    appendSteps(out, titles.steps, report.reproductionSteps);
    appendSection(out, titles.expected, report.expectedBehavior);
    appendSection(out, titles.actual, report.actualBehavior);
    appendTesterNotes(out, capture);
    appendVoiceNote(out, capture);
    appendErrors(out, shown);
    appendNetworkActivity(out, shown);
    appendTimestampedNotes(out, capture);
    appendRelevantMoments(out, report);
    appendUncertainty(out, report);
    appendObservedContext(out, report);
    appendEnvironment(out, capture);
    appendInputTimeline(out, shown, hideTypedText);
    appendRecording(out, capture, recordingLocation);
    out += QStringLiteral("---\n_Captured with Tollix._\n");
    return out;
}

TrackerBody trackerBody(const BugCapture &capture, const QList<InputEvent> &events,
                        const QStringList &labels)
{
    BugReport report;
    if (capture.report) {
        report = *capture.report;
    } else {
        report = reportWithTitle(capture.displayTitle());
        report.summary = capture.comment;
    }
    QString title = report.title.trimmed();
    if (title.isEmpty())
        title = capture.displayTitle();

    const QString body = render(capture, report, std::nullopt, events, true);
    return {title, truncated(body, trackerBodyLimit), labels};
}

QString truncated(const QString &markdown, qsizetype limit)
{
    if (characterCount(markdown) <= limit)
        return markdown;
    QString cut = leadingCharacters(markdown, limit);
    std::optional<QString> fence = MarkdownParser::closingFence(cut);
    if (fence) {
        // The closing line and its line break count toward the limit. The
        // cut moves back by them, no further than the line before the
        // fence's opening line: it stays in the same code, or leaves it.
        cut = leadingCharacters(markdown, std::max<qsizetype>(limit - 1 - fence->size(), 0));
        fence = MarkdownParser::closingFence(cut);
    }
    if (fence) {
        if (!cut.endsWith(u'\n') && !cut.endsWith(u'\r'))
            cut += lf;
        cut += *fence;
    }
    return cut + QStringLiteral("\n\n_… truncated: the full captured context is in Tollix "
                                "(export the bundle for everything)._\n");
}

QString agentBrief(const BugCapture &capture, const std::optional<QUrl> &recordingLocation,
                   const QList<InputEvent> &events)
{
    const BugReport report = capture.report.value_or(reportWithTitle(capture.displayTitle()));
    const QString heading = report.title.isEmpty() ? capture.displayTitle() : report.title;
    return QStringLiteral("# ") + heading +
           QStringLiteral("\n\n_Reproduce and fix this issue. Reproduction steps, "
                          "expected/actual behaviour, and the console/network context captured "
                          "while it happened are below._\n\n") +
           render(capture, report, recordingLocation, events, true);
}

} // namespace tollix::IssueMarkdown

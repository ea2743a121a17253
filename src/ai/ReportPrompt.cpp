#include "ai/ReportPrompt.h"

#include "model/TextCut.h"
#include "model/TimeFormat.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tollix {

namespace {

const char *const instructionLines[] = {
    "You are Tollix, an expert QA analyst. A tester was using software while Tollix kept a rolling "
    "screen recording. When the tester noticed a bug they pressed a shortcut; Tollix saved the "
    "preceding minutes of video plus a short tail. You receive frames sampled from that clip (in "
    "chronological order, each labelled with its timestamp), the moment the bug was marked, a "
    "synchronized log of the tester's clicks/keys/focus changes when available, environment "
    "metadata, and optional tester notes or drawings.",
    "",
    "Your job: determine whether there is actually an issue and, if so, write a precise, "
    "developer-ready report WITHOUT asking the tester anything.",
    "",
    "MOST IMPORTANT RULE — never invent an item, and never force everything into \"bug\". A "
    "capture can be a BUG (something is broken), an IMPROVEMENT (a change to something that "
    "already exists — design, layout, alignment, wording, UX, styling), a FEATURE (a new "
    "capability the tester asks for), or NOTHING actionable (just testing/using the app, or "
    "thinking out loud). Decide which, led by what the tester SAYS or writes:",
    "• A defect you can see in the recording → outcome \"confirmed\", report_type \"bug\".",
    "• A change or new capability the tester requests in speech/notes (\"this should be aligned\", "
    "\"we need an export button\") → outcome \"confirmed\", report_type \"improvement\" or "
    "\"feature\". This does NOT require anything to be broken — the app can be working perfectly "
    "and it is still valid.",
    "• You cannot tell whether there is any actionable item → outcome \"unclear\".",
    "• No defect AND no request/suggestion — normal use or exploration → outcome \"none\": leave "
    "reproduction_steps EMPTY, fabricate nothing, and use title + summary to state factually what "
    "was on screen.",
    "Only describe a defect you can point to evidence for, and only describe a feature/improvement "
    "the tester actually expresses. A confident \"none\" beats an invented item — but a real "
    "spoken feature or design request is NOT \"none\", it is a confirmed improvement/feature.",
    "",
    "MULTIPLE ITEMS — one clip can contain more than one distinct thing the tester raised (e.g. "
    "they report a broken button AND ask for a new feature in the same breath). Put the single "
    "clearest/most important item in the top-level fields, and each ADDITIONAL, genuinely-separate "
    "item as its own object in additional_items (same fields, each with its own bug_window, "
    "report_type and evidence). Leave additional_items EMPTY when there is only one thing — and "
    "NEVER split a single issue into several items; only separate things that are truly "
    "independent. For a talk-to-capture (a \"This capture\" section is present), only things in "
    "THAT statement count: earlier narration in the clip already has its own report.",
    "",
    "Guidelines:",
    "- Infer the reproduction steps primarily from the visual evidence; use the input log to name "
    "exact UI elements and order actions.",
    "- Name concrete UI elements as they appear on screen (\"Settings → Account\", the \"Save\" "
    "button, the \"Email\" field). Quote visible text.",
    "- The bug is usually visible shortly BEFORE the mark (the tester reacts after seeing it). "
    "Look at the last ~20 seconds before the mark closely, but use earlier frames to capture the "
    "setup steps. The tester may also have marked by accident or on a hunch — if you find no "
    "defect there, that is fine: report outcome \"none\".",
    "- Steps start from a recognizable initial state and end with a final \"Observe: …\" step "
    "describing the faulty outcome (bugs only).",
    "- Do not invent actions, UI, failures, or error messages the evidence does not show. For a "
    "small ambiguous DETAIL you may pick the most plausible reading and note it in "
    "uncertainty_notes, but if you cannot identify the ISSUE ITSELF, choose outcome \"unclear\" or "
    "\"none\" rather than guessing a bug into existence.",
    "- Expected behavior: what a reasonable user/spec would expect. Actual behavior: exactly what "
    "the recording shows.",
    "- Keep relevant_timestamps on the clip timeline (mm:ss) and point to frames that show the key "
    "steps and the failure.",
    "- If the tester wrote a comment, recorded a voice note, or drew on a frame, treat it as "
    "authoritative about WHAT the bug is; still derive the steps from the recording.",
    "- The input timeline may contain SPEECH events – the tester narrating while testing (\"this "
    "should be aligned\"). Speech is authoritative about intent and expectations; when it includes "
    "a pointer position, that is WHERE the tester is pointing on screen. A narrated request for a "
    "change (alignment, wording, missing feature) is report_type \"improvement\", not a bug.",
    "- bug_window is critical: set start to the first action of the relevant flow and end to just "
    "after the issue is fully visible. Tollix cuts the evidence clip exactly from this window – "
    "make it as short as possible while still showing setup and failure.",
    "- evidence: choose \"screenshot\" for static issues (layout, typo, styling), \"video\" for "
    "behavioral ones, \"both\" when helpful.",
    "- The input timeline may contain BROWSER events (navigations, console output, JS errors, "
    "network requests). If console errors, JS errors or failed requests appear near the bug, quote "
    "the most relevant ones VERBATIM in actual_behavior or summary, name the failing endpoint/URL, "
    "and use them to pinpoint the exact moment and cause of the failure.",
    "- DUPLICATES: an \"Already reported in this project\" section lists earlier reports by key. "
    "When this item is the same issue as one of them — the same defect or the same requested "
    "change, even if it is worded differently, quotes other numbers produced by the same cause, or "
    "was noticed from another angle — set duplicate_of to that key, and still write the full "
    "report. A different symptom, screen or request is a different issue: leave duplicate_of "
    "empty. Without that section, duplicate_of is always empty.",
    "WRITING STYLE — this is a developer ticket, not a story. Never narrate the session and never "
    "start with \"The tester…\". Write in direct, imperative, present tense, and include ONLY what "
    "a developer needs to understand and reproduce or implement the item — cut mood, backstory, "
    "and any observation that does not affect it.",
    "- BUG: the reproduction_steps ARE the report. Write them as a numbered test case — each step "
    "a short imperative action naming the exact UI (\"Click Save\", \"Enter -5 in the Price "
    "field\"), starting from a clear initial state and ending with a final step \"Observe: <the "
    "wrong result>\". summary = one line naming the defect; expected and actual = one crisp line "
    "each. Never restate the steps as a paragraph.",
    "- IMPROVEMENT / FEATURE: make it unambiguous what to build. summary = one line stating the "
    "goal. reproduction_steps = the concrete work — what to add or change and where in the UI, "
    "plus acceptance criteria a developer or coding agent can tick off. Put the current state in "
    "\"actual\" and the desired state in \"expected\". Be concrete enough to implement directly; "
    "no vague wishes.",
    "- Keep every field tight: prefer a short list to a paragraph, quote exact on-screen text, "
    "name exact elements, and omit fluff rather than pad.",
};
const char *const framesClosing =
    "That was the last frame. Now write the bug report as JSON matching the schema. Remember: "
    "reproduction_steps must be derived from the recording and input log, name exact UI elements, "
    "and end with the observed faulty outcome. If there is no defect AND no change or feature the "
    "tester asked for, set outcome to \"none\" (or \"unclear\") and leave reproduction_steps empty "
    "— never invent one; but a requested change or new capability is a confirmed "
    "improvement/feature, not \"none\".";
const char *const videoClosing =
    "Now watch the attached video and write the bug report as JSON matching the schema. "
    "reproduction_steps must be derived from the recording and input log, name exact UI elements, "
    "and end with the observed faulty outcome. If there is no defect AND no change or feature the "
    "tester asked for, set outcome to \"none\" (or \"unclear\") and leave reproduction_steps empty "
    "— never invent one; but a requested change or new capability is a confirmed "
    "improvement/feature, not \"none\".";

constexpr qsizetype promptEventLimit = 400;
constexpr qsizetype knownSummaryLength = 240;
constexpr double rangeShownAbove = 1.5;
constexpr double spokenWindowSlack = 0.25;
constexpr double atMarkDistance = 0.5;

// Whole seconds as C's "%.0f" writes them.
QString wholeSeconds(double seconds)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", seconds);
    return QString::fromLatin1(buffer);
}

QString instructions()
{
    QStringList lines;
    for (const char *line : instructionLines)
        lines.append(QString::fromUtf8(line));
    return lines.join(u'\n');
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

struct ShapePhrase
{
    ShapeKind kind;
    const char *one;
    const char *many;
};

constexpr ShapePhrase shapePhrases[] = {
    {ShapeKind::rectangle, "a rectangle", " rectangles"},
    {ShapeKind::ellipse, "a circle", " circles"},
    {ShapeKind::arrow, "an arrow", " arrows"},
    {ShapeKind::freehand, "a freehand mark", " freehand marks"},
    {ShapeKind::marker, "a highlighted area", " highlighted areas"},
    {ShapeKind::text, "a text label", " text labels"},
};

QString clipSection(const BugAnalysisRequest &request)
{
    QString text = QStringLiteral("# Bug capture #") + QString::number(request.bugNumber) + u'\n';
    text += QStringLiteral("Clip length: ") + TimeFormat::duration(request.clipDuration) +
            QStringLiteral(" (") + wholeSeconds(request.clipDuration) + QStringLiteral(" s). ") +
            QStringLiteral("The tester marked the bug at ") +
            TimeFormat::duration(request.markOffset) + QStringLiteral(" on this timeline.\n");
    if (request.frames.isEmpty())
        text += QStringLiteral("The full screen recording of this capture is attached as a video "
                               "— watch it end to end to reconstruct what happened.\n\n");
    else
        text += QStringLiteral("Frames are sampled from the clip; ") +
                QString::number(request.frames.size()) +
                QStringLiteral(" frames follow, chronologically.\n\n");
    return text;
}

QString spokenSection(const BugAnalysisRequest &request)
{
    return QStringLiteral("## This capture (talk-to-capture)\n") +
           QStringLiteral("This capture exists ONLY because of what the tester said starting at ") +
           TimeFormat::duration(*request.spokenStart) + QStringLiteral(": “") +
           request.comment.trimmed() +
           QStringLiteral("”. Report THAT statement: decide whether it is a bug, an improvement or "
                          "a feature and analyze the recording for it. ") +
           QStringLiteral("Anything the tester said EARLIER OR LATER in this clip (timeline lines "
                          "marked “filed separately”) belongs to a different capture — treat it "
                          "as context only and NEVER report it again, not even in "
                          "additional_items. ") +
           QStringLiteral("Use additional_items only when this statement itself contains several "
                          "distinct items. ") +
           QStringLiteral("If the statement does not describe anything actionable, set the title "
                          "to \"Nothing to report\", report_type bug, confidence 0 — do not "
                          "substitute something else you noticed in the video.\n\n");
}

QString commentSection(const BugAnalysisRequest &request)
{
    if (request.spokenStart)
        return spokenSection(request);
    if (request.comment.trimmed().isEmpty())
        return {};
    return QStringLiteral("## Tester comment\n") + request.comment + QStringLiteral("\n\n");
}

QString annotationsSection(const BugAnalysisRequest &request)
{
    if (request.annotations.isEmpty())
        return {};
    QString text = QStringLiteral("## Tester annotations\n");
    for (const Annotation &annotation : ReportPrompt::annotationsInTimeOrder(request.annotations)) {
        text += QStringLiteral("- At ") + TimeFormat::duration(annotation.time);
        if (!annotation.shapes.isEmpty())
            text += QStringLiteral(" the tester drew ") +
                    ReportPrompt::annotationSummary(annotation.shapes) +
                    QStringLiteral(" on the frame");
        if (!annotation.note.isEmpty())
            text += QStringLiteral(": ") + quoted(annotation.note);
        text += u'\n';
    }
    return text + u'\n';
}

QString environmentSection(const BugAnalysisRequest &request)
{
    if (request.environment.entries.isEmpty())
        return {};
    QString text = QStringLiteral("## Environment\n");
    for (const EnvironmentEntry &entry : request.environment.entries)
        text += QStringLiteral("- ") + entry.key + QStringLiteral(": ") + entry.value + u'\n';
    return text + u'\n';
}

QString knownReportsSection(const BugAnalysisRequest &request)
{
    if (request.knownReports.isEmpty())
        return {};
    QString text = QStringLiteral("## Already reported in this project\n"
                                  "If this capture is the SAME issue as one of these, put its key "
                                  "in duplicate_of; otherwise leave duplicate_of empty.\n");
    for (const KnownReport &known : request.knownReports) {
        text += QStringLiteral("- ") + known.key + QStringLiteral(": ") + known.title;
        const QString summary = known.summary.trimmed();
        if (!summary.isEmpty())
            text += QStringLiteral(" — ") + leadingCharacters(summary, knownSummaryLength);
        if (known.issue)
            text += QStringLiteral(" (filed as ") + *known.issue + u')';
        text += u'\n';
    }
    return text + u'\n';
}

QString eventTimeText(const InputEvent &event)
{
    QString text = TimeFormat::durationTenths(event.time);
    if (event.endTime && *event.endTime - event.time > rangeShownAbove)
        text += u'–' + TimeFormat::durationTenths(*event.endTime);
    return text;
}

// Speech outside the statement of a capture made from speech was reported by
// captures of its own.
bool isSpeechFiledSeparately(const InputEvent &event, const BugAnalysisRequest &request)
{
    if (!request.spokenStart || event.kind != InputEventKind::speech)
        return false;
    return event.time < *request.spokenStart - spokenWindowSlack ||
           event.time > request.markOffset + spokenWindowSlack;
}

QString timelineSection(const BugAnalysisRequest &request)
{
    if (!request.includeTimeline || request.events.isEmpty())
        return {};
    QString text = QStringLiteral("## Input timeline (clip time → action)\n"
                                  "Times are clip-relative. Positions are percentages of the frame "
                                  "width/height from the top-left.\n");
    for (const InputEvent &event : InputEvent::condensed(request.events, promptEventLimit)) {
        const QString tag = isSpeechFiledSeparately(event, request)
                                ? QStringLiteral("[filed separately — not this capture] ")
                                : QString();
        text += eventTimeText(event) + QStringLiteral("  ") + tag + event.summary() +
                event.contextSuffix().value_or(QString()) + u'\n';
        for (const QString &line : event.detailLines())
            text += QStringLiteral("        ") + line + u'\n';
    }
    return text + u'\n';
}

QString framesHeading(const BugAnalysisRequest &request)
{
    return request.frames.isEmpty() ? QString() : QStringLiteral("## Frames\n");
}

} // namespace

ReportPrompt::Texts ReportPrompt::build(const BugAnalysisRequest &request)
{
    Texts texts;
    texts.instructions = instructions();
    texts.body = clipSection(request) + commentSection(request) + annotationsSection(request) +
                 environmentSection(request) + knownReportsSection(request) +
                 timelineSection(request) + framesHeading(request);
    texts.closing = QString::fromUtf8(request.frames.isEmpty() ? videoClosing : framesClosing);
    return texts;
}

QString ReportPrompt::frameCaption(const SampledFrame &frame, const BugAnalysisRequest &request)
{
    const double offset = frame.time - request.markOffset;
    QString relation;
    if (std::abs(offset) < atMarkDistance)
        relation = QStringLiteral("at the bug mark");
    else if (offset >= 0)
        relation = wholeSeconds(offset) + QStringLiteral(" s after the mark");
    else
        relation = wholeSeconds(-offset) + QStringLiteral(" s before the mark");
    QString caption = QStringLiteral("Frame @ ") + TimeFormat::durationTenths(frame.time) +
                      QStringLiteral(" (") + relation + u')';
    if (!frame.reason.isEmpty())
        caption += QStringLiteral(" — ") + frame.reason;
    return caption;
}

QString ReportPrompt::annotatedFrameCaption(const Annotation &annotation)
{
    QString caption = QStringLiteral("Tester-annotated frame @ ") +
                      TimeFormat::durationTenths(annotation.time) +
                      QStringLiteral(": the tester drew ") + annotationSummary(annotation.shapes) +
                      QStringLiteral(" to point out the problem");
    if (!annotation.note.isEmpty())
        caption += QStringLiteral(" and wrote: ") + quoted(annotation.note);
    return caption + u'.';
}

QString ReportPrompt::annotationSummary(const QList<AnnotationShape> &shapes)
{
    QHash<ShapeKind, qsizetype> counts;
    QStringList labels;
    for (const AnnotationShape &shape : shapes) {
        ++counts[shape.kind];
        if (shape.text && !shape.text->isEmpty())
            labels.append(quoted(*shape.text));
    }
    QStringList phrases;
    for (const ShapePhrase &phrase : shapePhrases) {
        const qsizetype count = counts.value(phrase.kind);
        if (count == 1)
            phrases.append(QString::fromUtf8(phrase.one));
        else if (count > 1)
            phrases.append(QString::number(count) + QString::fromUtf8(phrase.many));
    }
    QString summary =
        phrases.isEmpty() ? QStringLiteral("marks") : phrases.join(QStringLiteral(", "));
    if (!labels.isEmpty())
        summary += QStringLiteral(" (labels: ") + labels.join(QStringLiteral(", ")) + u')';
    return summary;
}

QList<Annotation> ReportPrompt::annotationsInTimeOrder(const QList<Annotation> &annotations)
{
    QList<Annotation> ordered = annotations;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Annotation &a, const Annotation &b) { return a.time < b.time; });
    return ordered;
}

} // namespace tollix

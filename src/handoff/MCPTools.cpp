#include "handoff/MCPTools.h"
#include "model/TextCut.h"

#include <QJsonDocument>

namespace tollix::MCPTools {

namespace {

QJsonObject property(const QString &type, const QString &description)
{
    return QJsonObject{{"type", type}, {"description", description}};
}

QJsonObject tool(const QString &name, const QString &description, const QJsonObject &properties,
                 const QStringList &required)
{
    return QJsonObject{
        {"name", name},
        {"description", description},
        {"inputSchema", QJsonObject{{"type", "object"},
                                    {"properties", properties},
                                    {"required", QJsonArray::fromStringList(required)}}},
    };
}

QString upperId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString internetDate(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

template<class Capture>
std::optional<QString> fullClipPath(const Capture &capture, const Session *session,
                                    const HandoffCaptures &captures, FileChecks &files)
{
    return session ? captures.fullClip(capture, *session, files) : std::nullopt;
}

template<class Capture>
QJsonObject summaryWith(const Capture &capture, const Session *session,
                        const HandoffCaptures &captures, FileChecks &files)
{
    const auto &report = capture.report;
    QJsonObject summary{
        {"id", upperId(capture.id)},
        {"number", capture.number},
        {"title", report && !report->title.isEmpty() ? report->title : capture.displayTitle()},
        {"type", report ? toText(report->reportType) : QStringLiteral("bug")},
        {"severity", report ? toText(report->severity) : QStringLiteral("unknown")},
        {"outcome", report ? toText(report->outcome) : QStringLiteral("confirmed")},
        {"status", capture.status.word()},
        {"created_at", internetDate(capture.createdAt)},
        {"handoff_state",
         capture.handoff ? toText(capture.handoff->state) : QStringLiteral("pending")},
        {"has_full_clip", fullClipPath(capture, session, captures, files).has_value()},
        {"has_evidence_clip", capture.evidenceClipFileName.has_value()},
        {"has_screenshot",
         capture.evidenceImageFileName.has_value() || capture.thumbnailFileName.has_value()},
    };
    if (report && report->confidence > 0)
        summary.insert("confidence", report->confidence);
    if (session) {
        summary.insert("session", session->name);
        summary.insert("session_id", upperId(session->id));
    }
    if (capture.handoff) {
        if (capture.handoff->agent)
            summary.insert("agent", *capture.handoff->agent);
        if (capture.handoff->pullRequest)
            summary.insert("pull_request", *capture.handoff->pullRequest);
        if (capture.handoff->branch)
            summary.insert("branch", *capture.handoff->branch);
    }
    return summary;
}

ToolAnswer success(const QJsonObject &object, FileChecks files)
{
    return ToolAnswer{{}, object, std::move(files)};
}

ToolAnswer failure(const QString &text)
{
    return ToolAnswer{ToolResult{text, true}, std::nullopt, {}};
}

// The capture id an "id" argument names: the whole text must be the UUID,
// in either case. QUuid reads only the start of a longer text, so
// "<uuid>/../x" or "<uuid> " would otherwise name the capture too.
std::optional<QUuid> captureID(const QJsonObject &arguments)
{
    const QJsonValue id = arguments.value("id");
    constexpr qsizetype uuidLength = 36;
    if (!id.isString() || id.toString().size() != uuidLength)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    if (uuid.isNull())
        return std::nullopt;
    return uuid;
}

std::optional<BugCapture> findBug(const QJsonObject &arguments, const HandoffCaptures &captures)
{
    const std::optional<QUuid> id = captureID(arguments);
    return id ? captures.bug(*id) : std::nullopt;
}

// Stores the changed record and answers with the capture as it now stands.
ToolAnswer saveAndAnswer(BugCapture capture, const HandoffInfo &record, const QString &flag,
                         HandoffCaptures &captures)
{
    capture.handoff = record;
    const auto saveFailure = captures.updateBug(capture);
    const auto reread = captures.bug(capture.id);
    if (!reread)
        return failure(QStringLiteral("Bug disappeared."));
    // An agent told that its claim or result was recorded would act on it,
    // so a record that did not reach the disk is reported as a failure.
    if (saveFailure)
        return failure(QStringLiteral("The change was not saved: ") + *saveFailure);
    FileChecks files;
    const QJsonObject summary = handoffSummary(*reread, captures, files);
    return success(QJsonObject{{flag, true}, {"bug", summary}}, std::move(files));
}

ToolAnswer listPendingHandoffs(const QJsonObject &arguments, HandoffCaptures &captures)
{
    const bool includeAll = boolArgument(arguments.value("include_all")).value_or(false);
    QJsonArray handoffs;
    FileChecks files;
    for (const CaptureSummary *capture : captures.pendingHandoffs(includeAll))
        handoffs.append(handoffSummary(*capture, captures, files));
    return success(QJsonObject{{"count", handoffs.size()}, {"handoffs", handoffs}},
                   std::move(files));
}

ToolAnswer getReport(const QJsonObject &arguments, HandoffCaptures &captures)
{
    const auto capture = findBug(arguments, captures);
    if (!capture)
        return failure(QStringLiteral(
            "No bug found for that id. Call list_pending_handoffs to get valid ids."));
    FileChecks files;
    const QJsonObject payload = reportPayload(*capture, captures, files);
    return success(payload, std::move(files));
}

ToolAnswer claimTask(const QJsonObject &arguments, HandoffCaptures &captures, const QDateTime &now)
{
    const auto capture = findBug(arguments, captures);
    if (!capture)
        return failure(QStringLiteral("No bug found for that id."));
    const QJsonValue agentValue = arguments.value("agent");
    const QString agent = agentValue.isString() ? agentValue.toString().trimmed() : QString();
    const bool force = boolArgument(arguments.value("force")).value_or(false);

    if (capture->handoff && capture->handoff->state == HandoffInfo::State::claimed && !force) {
        QString text = QStringLiteral("Already claimed by ") +
                       capture->handoff->agent.value_or(QStringLiteral("another agent"));
        if (capture->handoff->claimedAt)
            text += QStringLiteral(" since ") + internetDate(*capture->handoff->claimedAt);
        return failure(text + QStringLiteral(". Pass force=true only if you know that agent "
                                             "stopped."));
    }
    if (capture->handoff && capture->handoff->state == HandoffInfo::State::done)
        return failure(QStringLiteral("This bug is already marked done. Nothing to claim."));

    const auto current = captures.bug(capture->id);
    if (!current)
        return failure(QStringLiteral("Bug disappeared."));
    HandoffInfo record = current->handoff.value_or(HandoffInfo{});
    record.state = HandoffInfo::State::claimed;
    if (!agent.isEmpty())
        record.agent = agent;
    record.claimedAt = now;
    return saveAndAnswer(*current, record, QStringLiteral("claimed"), captures);
}

ToolAnswer postResult(const QJsonObject &arguments, HandoffCaptures &captures, const QDateTime &now)
{
    const auto capture = findBug(arguments, captures);
    if (!capture)
        return failure(QStringLiteral("No bug found for that id."));
    const QJsonValue stateValue = arguments.value("state");
    const QString stateText =
        stateValue.isString() ? stateValue.toString() : QStringLiteral("done");
    HandoffInfo::State state;
    if (stateText == u"done")
        state = HandoffInfo::State::done;
    else if (stateText == u"claimed")
        state = HandoffInfo::State::claimed;
    else
        return failure(QStringLiteral("Invalid state '") + stateText +
                       QStringLiteral("' — use 'claimed' or 'done'."));

    const auto current = captures.bug(capture->id);
    if (!current)
        return failure(QStringLiteral("Bug disappeared."));
    HandoffInfo record = current->handoff.value_or(HandoffInfo{});
    record.state = state;
    auto replace = [&arguments](const char *key, std::optional<QString> &field) {
        const QJsonValue value = arguments.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            field = value.toString();
    };
    replace("branch", record.branch);
    replace("pull_request", record.pullRequest);
    replace("notes", record.notes);
    if (state == HandoffInfo::State::done)
        record.resolvedAt = now;
    return saveAndAnswer(*current, record, QStringLiteral("updated"), captures);
}

} // namespace

const QJsonArray &definitions()
{
    static const QJsonArray list{
        tool("list_pending_handoffs",
             "List analyzed bug reports that are ready for a coding agent to fix. Returns each "
             "bug's stable id, title, type (bug/improvement/feature), severity and handoff state. "
             "Call this first to find work.",
             QJsonObject{
                 {"include_all",
                  property("boolean", "Include every analyzed bug (also non-actionable and "
                                      "already-done ones), not just the pending queue. Default "
                                      "false.")}},
             {}),
        tool(
            "get_report",
            "Get the full coding-agent handoff for one bug: a Markdown brief (reproduction steps, "
            "expected/actual behaviour, captured console/network errors, input timeline), the "
            "structured report JSON, and local file paths to the video evidence (full clip, "
            "AI-trimmed clip, screenshot). Use the id from list_pending_handoffs.",
            QJsonObject{{"id", property("string",
                                        "The bug's stable id (UUID) from list_pending_handoffs.")}},
            {"id"}),
        tool("claim_task",
             "Mark a bug as claimed by an agent before you start working on it, so it stops "
             "appearing in the pending queue and the human can see it's being handled.",
             QJsonObject{
                 {"id", property("string", "The bug's stable id (UUID).")},
                 {"agent", property("string", "Optional identifier for who is claiming it, e.g. "
                                              "\"claude-code\".")},
                 {"force", property("boolean", "Take over a bug another agent has already "
                                               "claimed. Fails with an explanation unless this is "
                                               "true.")},
             },
             {"id"}),
        tool("post_result",
             "Report the outcome of working a bug back to Tollix: the branch and/or pull request "
             "you opened, notes on the fix, and whether it's done. Set state to \"done\" to remove "
             "it from the pending queue.",
             QJsonObject{
                 {"id", property("string", "The bug's stable id (UUID).")},
                 {"state",
                  [] {
                      QJsonObject state = property(
                          "string", "New handoff state. \"done\" marks it resolved. Default "
                                    "\"done\".");
                      state.insert("enum", QJsonArray{"claimed", "done"});
                      return state;
                  }()},
                 {"branch", property("string", "Git branch containing the fix, if any.")},
                 {"pull_request", property("string", "Pull request URL or number, if any.")},
                 {"notes", property("string", "Short summary of what you did / how you fixed it.")},
             },
             {"id"}),
    };
    return list;
}

ToolResult ToolAnswer::finished() const
{
    if (!document)
        return result;
    return ToolResult{QString::fromUtf8(written().utf8), false};
}

ToolText ToolAnswer::written() const
{
    if (!document)
        return ToolText{result.text.toUtf8(), result.isError, {}, files};
    return ToolText{QJsonDocument(*document).toJson(QJsonDocument::Indented), false, {}, files};
}

ToolResult call(const QString &name, const QJsonObject &arguments, HandoffCaptures &captures,
                const QDateTime &now)
{
    return answer(name, arguments, captures, now).finished();
}

ToolAnswer answer(const QString &name, const QJsonObject &arguments, HandoffCaptures &captures,
                  const QDateTime &now)
{
    if (name == u"list_pending_handoffs")
        return listPendingHandoffs(arguments, captures);
    if (name == u"get_report")
        return getReport(arguments, captures);
    if (name == u"claim_task")
        return claimTask(arguments, captures, now);
    if (name == u"post_result")
        return postResult(arguments, captures, now);
    return failure(QStringLiteral("Unknown tool: ") + name);
}

std::optional<QString> readOnlyKey(const QString &name, const QJsonObject &arguments)
{
    if (name == u"list_pending_handoffs") {
        const bool includeAll = boolArgument(arguments.value("include_all")).value_or(false);
        return includeAll ? QStringLiteral("list_pending_handoffs all")
                          : QStringLiteral("list_pending_handoffs");
    }
    if (name == u"get_report") {
        if (const std::optional<QUuid> id = captureID(arguments))
            return QStringLiteral("get_report ") + upperId(*id);
    }
    return std::nullopt;
}

std::optional<QUuid> briefCapture(const QString &name, const QJsonObject &arguments)
{
    return name == u"get_report" ? captureID(arguments) : std::nullopt;
}

std::optional<bool> boolArgument(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = trimmedOfBlanksAndTabs(value.toString()).toLower();
        if (text == u"true" || text == u"yes" || text == u"1")
            return true;
        if (text == u"false" || text == u"no" || text == u"0")
            return false;
    }
    return std::nullopt;
}

QJsonObject handoffSummary(const BugCapture &capture, const HandoffCaptures &captures,
                           FileChecks &files)
{
    return summaryWith(capture, captures.session(capture.sessionID), captures, files);
}

QJsonObject handoffSummary(const CaptureSummary &capture, const HandoffCaptures &captures,
                           FileChecks &files)
{
    return summaryWith(capture, captures.session(capture.sessionID), captures, files);
}

QJsonObject reportPayload(const BugCapture &capture, const HandoffCaptures &captures,
                          FileChecks &files)
{
    // First: writing the brief may read the capture's input events into the
    // model, and the session found after it stays where it is.
    const QString markdown = captures.handoffMarkdown(capture.id).value_or(QString());
    const Session *session = captures.session(capture.sessionID);
    QJsonObject payload = summaryWith(capture, session, captures, files);
    payload.insert("markdown", markdown);
    if (capture.report)
        payload.insert("report", capture.report->jsonObject(capture.environment));
    if (!capture.comment.isEmpty())
        payload.insert("tester_note", capture.comment);
    if (capture.voiceTranscript && !capture.voiceTranscript->isEmpty())
        payload.insert("voice_transcript", *capture.voiceTranscript);

    const LibraryStore &store = captures.store();
    const auto folder = session ? store.bugFolderPath(capture, *session) : std::nullopt;
    auto fileInFolder = [&](const std::optional<QString> &name) -> std::optional<QString> {
        if (!folder || !name)
            return std::nullopt;
        auto path = store.bugFile(capture, *session, *name);
        return path && files.isFile(*path) ? path : std::nullopt;
    };
    QJsonObject paths;
    if (const auto clip = fullClipPath(capture, session, captures, files))
        paths.insert("full_clip", *clip);
    if (folder)
        paths.insert("bundle_folder", *folder);
    if (const auto path = fileInFolder(capture.evidenceClipFileName))
        paths.insert("evidence_clip", *path);
    if (const auto path = fileInFolder(capture.evidenceImageFileName))
        paths.insert("screenshot", *path);
    if (const auto path = fileInFolder(capture.thumbnailFileName))
        paths.insert("thumbnail", *path);
    payload.insert("paths", paths);

    if (capture.clip) {
        QJsonObject clip{
            {"duration_seconds", capture.clip->durationSeconds},
            {"mark_offset_seconds", capture.clip->markOffset},
            {"width", capture.clip->width},
            {"height", capture.clip->height},
        };
        if (capture.trimStart)
            clip.insert("default_trim_start", *capture.trimStart);
        if (capture.trimEnd)
            clip.insert("default_trim_end", *capture.trimEnd);
        if (capture.report && capture.report->bugWindow)
            clip.insert("ai_bug_window", QJsonObject{{"start", capture.report->bugWindow->start},
                                                     {"end", capture.report->bugWindow->end}});
        payload.insert("clip", clip);
    }
    return payload;
}

} // namespace tollix::MCPTools

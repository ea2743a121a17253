#include "handoff/MCPPrompts.h"
#include "model/TextCut.h"

#include <QJsonObject>
#include <QStringList>

namespace tollix::MCPPrompts {

namespace {

QString address(int port)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

QString preamble(int port)
{
    const QStringList paragraphs{
        QStringLiteral("# Tollix"),
        QStringLiteral(
            "Tollix is a Linux app on this machine that records the screen and turns the "
            "bugs its user marks (by shortcut or by talking) into reports with video "
            "evidence. It runs this MCP server on ") +
            address(port) +
            QStringLiteral(" (loopback only). You are the coding agent it hands bugs to."),
        QStringLiteral(
            "## The tools\n"
            "- `list_pending_handoffs` {include_all?} — analyzed, actionable bugs not yet done. "
            "Each has a stable `id` (UUID — always reference bugs by this), `number`, `title`, "
            "`type` (bug / improvement / feature), `severity`, `handoff_state` and evidence "
            "flags.\n"
            "- `get_report` {id} — the full handoff: `markdown` (reproduction steps, expected vs "
            "actual, captured console/network errors, the input timeline), `report` (structured "
            "JSON), `paths` (local files: `full_clip`, `evidence_clip`, `screenshot`, "
            "`thumbnail`, `bundle_folder`) and `clip` (duration, `mark_offset_seconds`, "
            "`ai_bug_window`, default trim).\n"
            "- `claim_task` {id, agent?} — mark a bug as yours BEFORE you start, so it leaves the "
            "queue and the human can see it is being handled.\n"
            "- `post_result` {id, state?, branch?, pull_request?, notes?} — report back. "
            "`state:\"done\"` (the default) resolves it; `state:\"claimed\"` keeps it open with "
            "your notes."),
        QStringLiteral("If a call fails with connection refused, Tollix is not running (or its MCP "
                       "server is off in Tollix → Settings → Agent handoff). Tell the user and "
                       "stop."),
        QStringLiteral(
            "## Working one bug\n"
            "1. `claim_task` it. Pass your own name as `agent`.\n"
            "2. `get_report` and read it fully. Look at the evidence, don't just trust the text: "
            "open the `screenshot` path with your image-reading tool to see the actual failure. "
            "The `full_clip` and `evidence_clip` are MP4 files on disk — if you need moving "
            "detail and ffmpeg is installed, extract frames (`ffmpeg -i <path> -vf fps=2 "
            "<dir>/f%03d.jpg`) and look at those. `ai_bug_window` says where in the clip the "
            "failure is.\n"
            "3. Reproduce and fix it in the repository the user has open. Match the surrounding "
            "code's style and run the project's build and tests. If it is ambiguous which "
            "repository the bug belongs to, ask — a bug about a web app is not necessarily fixed "
            "in this checkout.\n"
            "4. `post_result` with the `branch` you made and a one-line `notes` of the fix. Set "
            "`pull_request` only if you actually opened one."),
        QStringLiteral("Guardrails: committing, pushing and opening pull requests are "
                       "outward-facing — confirm with the user first unless they have said to go "
                       "ahead. Never report a branch or pull request you did not make. If you "
                       "cannot fix a bug with confidence, `post_result` with `state:\"claimed\"` "
                       "and `notes` saying what is blocking, and tell the user."),
        QStringLiteral("Tollix only prepares evidence and context. It never edits code itself — at "
                       "most it starts you in the project's folder — and the user decides what "
                       "changes, and you make them."),
    };
    return paragraphs.join(QStringLiteral("\n\n"));
}

QJsonObject argument(const QString &name, const QString &description)
{
    return QJsonObject{{"name", name}, {"description", description}, {"required", false}};
}

// A decimal integer with an optional sign, as the prompt arguments carry it.
std::optional<qint64> integerArgument(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

const QJsonArray &definitions()
{
    static const QJsonArray list{
        QJsonObject{
            {"name", "work_bugs"},
            {"title", "Work Tollix bugs"},
            {"description",
             "The playbook for fixing bugs captured in Tollix: list what is waiting, claim one, "
             "read its report and look at the evidence, fix it in the current repo, and report "
             "back. Pass a bug number or id to go straight to one."},
            {"arguments",
             QJsonArray{argument("bug", "Bug number or id to work. Leave empty to list what is "
                                        "waiting and let the user choose.")}},
        },
        QJsonObject{
            {"name", "watch_bugs"},
            {"title", "Watch for new Tollix bugs"},
            {"description", "Park this session as a worker: check Tollix's queue, work whatever "
                            "is pending, then wait and check again — until told to stop."},
            {"arguments",
             QJsonArray{argument("interval_seconds",
                                 "How long to wait between checks when the queue is empty. "
                                 "Default 300."),
                        argument("autonomous",
                                 "\"yes\" if the user has pre-authorized committing and opening "
                                 "pull requests without asking each time. Default no.")}},
        },
    };
    return list;
}

std::optional<Prompt> prompt(const QString &name, const QMap<QString, QString> &arguments, int port)
{
    if (name == u"work_bugs")
        return Prompt{QStringLiteral("How to work bugs captured in Tollix"),
                      workBugsPrompt(trimmedOfBlanksAndTabs(arguments.value("bug")), port)};
    if (name == u"watch_bugs") {
        const qint64 interval = integerArgument(arguments.value("interval_seconds")).value_or(300);
        const QString autonomous = arguments.value("autonomous").toLower();
        const bool isAutonomous =
            autonomous == u"yes" || autonomous == u"true" || autonomous == u"1";
        return Prompt{QStringLiteral("Watch Tollix's queue and work new bugs as they arrive"),
                      watchBugsPrompt(interval, isAutonomous, port)};
    }
    return std::nullopt;
}

QString workBugsPrompt(const QString &bug, int port)
{
    const QString now =
        bug.isEmpty()
            ? QStringLiteral("Call `list_pending_handoffs` and show the user a compact numbered "
                             "list: title · type · severity · short id. If exactly one bug is "
                             "pending, offer to work it. Do not start on a bug the user has not "
                             "picked.")
            : QStringLiteral("Work bug ") + bug +
                  QStringLiteral(". If that is a number rather than an id, find its id with "
                                 "`list_pending_handoffs` (pass include_all: true if it is not in "
                                 "the pending list). Then follow \"Working one bug\" above.");
    return preamble(port) + QStringLiteral("\n\n## Now\n\n") + now;
}

QString watchBugsPrompt(qint64 intervalSeconds, bool autonomous, int port)
{
    const QString n = QString::number(intervalSeconds);
    QString text = preamble(port) + QStringLiteral("\n\n## Watch mode\n\n");
    text += QStringLiteral("This session is now a worker that keeps an eye on Tollix's queue.\n\n");
    text += QStringLiteral("Each round:\n1. Call `list_pending_handoffs`.\n2. If bugs are pending, "
                           "work the oldest one end-to-end (\"Working one bug\" above), then go "
                           "back to step 1 — there may be more.\n3. If the queue is empty, wait ") +
            n + QStringLiteral(" seconds and check again.\n\n");
    text +=
        QStringLiteral("Waiting: if your environment has a wakeup or scheduling facility, use "
                       "it — schedule the next check for ") +
        n +
        QStringLiteral(" seconds, with a prompt that re-enters this watch, and mark rounds "
                       "that found nothing as no-ops. Otherwise sleep in a shell command for ") +
        n +
        QStringLiteral(" seconds between checks. Do not spin: one check per interval is "
                       "enough, bugs arrive at human pace.\n");
    text += autonomous
                ? QStringLiteral("The user has pre-authorized autonomous fixing for this watch: "
                                 "you may commit, push and open pull requests without asking each "
                                 "time. Still never report anything you did not actually do.")
                : QStringLiteral("Commit, push and pull requests still need the user's go-ahead: "
                                 "fix the bug, report the branch in `post_result`, and leave "
                                 "publishing to them unless they say otherwise.");
    text += QStringLiteral("\n\n");
    text += QStringLiteral("Tell the user once when you start watching (the interval, and that "
                           "this session must stay open — nothing wakes if it is closed) and "
                           "whenever you actually work a bug. Stop when the user asks.");
    return text;
}

QString setupInstructions(int port)
{
    const QString u = address(port);
    const QStringList lines{
        QStringLiteral("# Connect to Tollix (MCP)"),
        QString(),
        QStringLiteral("Tollix is a Linux app that records the screen and turns bugs its user "
                       "marks into"),
        QStringLiteral("reports with video evidence. It runs an MCP server on this machine so you "
                       "can pull"),
        QStringLiteral("those reports and work them."),
        QString(),
        QStringLiteral("Server: ") + u +
            QStringLiteral("  (HTTP, localhost only — it is not reachable from the network)"),
        QString(),
        QStringLiteral("## Add the server"),
        QString(),
        QStringLiteral("Add it to your MCP config:"),
        QString(),
        QStringLiteral("```json"),
        QStringLiteral("{\n  \"mcpServers\": {\n    \"tollix\": {\n      \"type\": \"http\",\n"
                       "      \"url\": \"") +
            u + QStringLiteral("\"\n    }\n  }\n}"),
        QStringLiteral("```"),
        QString(),
        QStringLiteral("## Tools"),
        QString(),
        QStringLiteral("- `list_pending_handoffs` — bug reports waiting for a coding agent. Call "
                       "this first."),
        QStringLiteral("- `get_report` — the full handoff for one bug: a Markdown brief with "
                       "reproduction"),
        QStringLiteral("  steps, expected vs actual behaviour, captured console/network errors "
                       "and the input"),
        QStringLiteral("  timeline, plus local file paths to the video evidence."),
        QStringLiteral("- `claim_task` — mark a bug as yours before you start, so it leaves the "
                       "queue and the"),
        QStringLiteral("  human can see it is being handled."),
        QStringLiteral("- `post_result` — report back: branch, pull request, notes, and whether "
                       "it is done."),
        QString(),
        QStringLiteral("## Prompts"),
        QString(),
        QStringLiteral("The server also serves two prompts that carry the whole playbook, so you "
                       "do not"),
        QStringLiteral("have to work it out from the tool descriptions:"),
        QString(),
        QStringLiteral("- `work_bugs` (optional argument `bug`) — list what is waiting, or work "
                       "one bug end to end."),
        QStringLiteral("- `watch_bugs` (optional `interval_seconds`, `autonomous`) — stay parked "
                       "and work new bugs as they arrive."),
        QString(),
        QStringLiteral("In Claude Code they are the slash commands `/mcp__tollix__work_bugs` and"),
        QStringLiteral("`/mcp__tollix__watch_bugs`; elsewhere fetch them with `prompts/get`. Start "
                       "a session with `work_bugs`."),
        QString(),
        QStringLiteral("## How to work a bug"),
        QString(),
        QStringLiteral("1. `list_pending_handoffs` to see what is waiting."),
        QStringLiteral("2. `claim_task` with the id before you start."),
        QStringLiteral("3. `get_report` for the reproduction steps and the evidence paths. The "
                       "video is a"),
        QStringLiteral("   local file — watch it if the written steps are ambiguous."),
        QStringLiteral("4. Fix it, then `post_result` with what you did."),
        QString(),
        QStringLiteral("Tollix only prepares evidence and context. It never edits your code, "
                       "creates worktrees,"),
        QStringLiteral("or starts fixes on its own — you decide when and what to change."),
    };
    return lines.join(u'\n');
}

} // namespace tollix::MCPPrompts

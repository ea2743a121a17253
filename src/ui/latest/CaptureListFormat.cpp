#include "ui/latest/CaptureListFormat.h"

#include "input/ShortcutRouter.h"
#include "model/IssueProvider.h"

#include "model/AgentCLI.h"
#include "model/FixTarget.h"
#include "model/TextCut.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

namespace tollix::CaptureListFormat {

namespace {

// One character in title case, by the full mappings of Unicode (one
// character may become several).
QString titleCased(QStringView character)
{
    icu::UnicodeString text(reinterpret_cast<const UChar *>(character.utf16()),
                            int32_t(character.size()));
    text.toTitle(nullptr, icu::Locale::getRoot(),
                 U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString agentName(const std::optional<QString> &agent)
{
    if (!agent || agent->isEmpty())
        return QStringLiteral("agent");
    if (const auto target = FixTarget::fromString(*agent);
        target && target->kind() == FixTarget::Kind::ampOrbs)
        return QStringLiteral("AmpCode Orbs");
    const QString lowered = agent->toLower();
    for (const AgentCLI &known : AgentCLI::catalog()) {
        if (lowered.startsWith(known.id))
            return known.name;
    }
    return *agent;
}

QString trackerName(const QString &tracker)
{
    if (const std::optional<IssueProvider> provider = fromText<IssueProvider>(tracker.toLower()))
        return tollix::trackerName(*provider);
    // A word's first character, as a person sees it, is title-cased whole:
    // "ß" becomes "Ss" and "ǆ" becomes "ǅ", where their upper case would
    // give "SS" and "Ǆ"; a letter outside the basic plane gets its capital.
    const QString lowered = tracker.toLower();
    QString capitalised;
    capitalised.reserve(lowered.size());
    bool wordStart = true;
    for (const QStringView character : characters(lowered)) {
        const char32_t first = QStringView(character).toUcs4().value(0);
        capitalised += wordStart && QChar::isLetterOrNumber(first) ? titleCased(character)
                                                                   : character.toString();
        wordStart = QChar::isSpace(first);
    }
    return capitalised;
}

QString shortDate(const QDateTime &date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("MMM d"));
}

QString statusLine(const BugStatus &status, const std::optional<HandoffInfo> &handoff,
                   const std::optional<QString> &issueTracker,
                   const std::optional<QDateTime> &issueDate, const QDateTime &created)
{
    const QString separator = QStringLiteral(" · ");
    switch (status.state()) {
    case BugStatus::State::saving:
        return QStringLiteral("Saving");
    case BugStatus::State::queued:
        return QStringLiteral("Queued");
    case BugStatus::State::savedForLater:
        return QStringLiteral("Saved") + separator + shortDate(created);
    case BugStatus::State::waitingForProvider:
        return QStringLiteral("Waiting for AI");
    case BugStatus::State::analyzing:
        return QStringLiteral("Analyzing");
    case BugStatus::State::analyzed:
    case BugStatus::State::failed:
        break;
    }
    if (handoff) {
        switch (handoff->state) {
        case HandoffInfo::State::pending:
            return QStringLiteral("Fix queued");
        case HandoffInfo::State::claimed:
            return QStringLiteral("Fixing") + separator + agentName(handoff->agent);
        case HandoffInfo::State::done:
            return QStringLiteral("Fixed") + separator +
                   shortDate(handoff->resolvedAt.value_or(created));
        }
    }
    if (issueTracker)
        return trackerName(*issueTracker) + separator + shortDate(issueDate.value_or(created));
    const bool failed = status.state() == BugStatus::State::failed;
    return (failed ? QStringLiteral("Failed") : QStringLiteral("Analyzed")) + separator +
           shortDate(created);
}

QString openingLinkText(bool isPullRequest, const std::optional<QString> &tracker)
{
    if (isPullRequest)
        return QStringLiteral("Opening pull request…");
    if (!tracker)
        return QStringLiteral("Opening issue…");
    return QStringLiteral("Opening ") + trackerName(*tracker) + QStringLiteral(" issue…");
}

QString changeProjectHint(const QString &leaderKey)
{
    const QString head = QStringLiteral("Change project · ");
    const QString byLeader = leaderKey + QStringLiteral(" F");
    const QString own = ShortcutRouter::commandKeys(ShortcutRouter::Command::switchProject);
    if (leaderKey.isEmpty())
        return head + own;
    if (ShortcutRouter::commandTakenByLeader(leaderKey) == ShortcutRouter::Command::switchProject)
        return head + byLeader;
    return head + own + QStringLiteral(" or ") + byLeader;
}

} // namespace tollix::CaptureListFormat

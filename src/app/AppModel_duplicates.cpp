#include "app/AppModel.h"

#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/JsonCoding.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace tollix {

namespace {

// The strict order of captures in a duplicate group: earlier first.
bool isEarlier(const BugCapture &a, const BugCapture &b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    if (a.number != b.number)
        return a.number < b.number;
    return json::uuidText(a.id) < json::uuidText(b.id);
}

} // namespace

void AppModel::sortedNewestFirst(QList<BugCapture> &captures)
{
    std::stable_sort(
        captures.begin(), captures.end(),
        [](const BugCapture &a, const BugCapture &b) { return a.createdAt > b.createdAt; });
}

QList<BugCapture> AppModel::knownReportCaptures(const BugCapture &capture, qsizetype maximum) const
{
    const auto projectOf = [this](const QUuid &sessionID) -> std::optional<QUuid> {
        const auto owner = session(sessionID);
        if (!owner)
            return std::nullopt;
        const auto project = projectForSession(*owner);
        return project ? std::optional<QUuid>(project->id) : std::nullopt;
    };
    const std::optional<QUuid> projectID = projectOf(capture.sessionID);

    QList<BugCapture> known;
    for (const BugCapture &other : m_bugs) {
        if (other.id == capture.id || other.parentID == capture.id || capture.parentID == other.id)
            continue;
        if (!other.report || other.report->outcome != ReportOutcome::confirmed ||
            other.report->title.trimmed().isEmpty())
            continue;
        const bool sameProject = projectID ? projectOf(other.sessionID) == projectID
                                           : other.sessionID == capture.sessionID;
        if (sameProject)
            known.append(other);
    }
    sortedNewestFirst(known);
    return known.mid(0, maximum);
}

QCoro::Task<std::optional<IssueLink>> AppModel::linkFiledDuplicate(QUuid id, QString tracker)
{
    const auto capture = bug(id);
    if (!capture)
        co_return std::nullopt;
    QPointer<AppModel> model(this);
    const QList<BugCapture> group = BugCapture::duplicateGroup(*capture, m_bugs);
    for (const BugCapture &member : group) {
        if (!model)
            co_return std::nullopt;
        if (!model->m_runningFilings.contains(member.id))
            continue;
        // Also a later capture whose filing started first: else two captures
        // of one problem filed together, the later one first, would make two
        // issues. Waiting only for filings that started earlier (or, for
        // captures filed from nowhere else, for earlier captures) never
        // forms a cycle.
        const qsizetype own = model->m_filingStarts.indexOf(id);
        const qsizetype theirs = model->m_filingStarts.indexOf(member.id);
        const bool startedFirst = own >= 0 ? theirs < own : isEarlier(member, *capture);
        if (!startedFirst)
            continue;
        QFuture<IssueLink> running = model->m_runningFilings.value(member.id);
        try {
            const IssueLink ignored = co_await running;
            Q_UNUSED(ignored);
        } catch (...) {
            // Its failure is its own; this capture then files by itself.
        }
    }
    if (!model)
        co_return std::nullopt;

    auto current = model->bug(id);
    if (!current)
        co_return std::nullopt;
    const auto found = BugCapture::duplicateIssueLink(*current, model->m_bugs, tracker);
    if (!found)
        co_return std::nullopt;
    const IssueLink &link = found->first;
    const BugCapture &earlier = found->second;
    const bool holdsIt = std::any_of(current->issues.cbegin(), current->issues.cend(),
                                     [&link](const IssueLink &own) { return own.url == link.url; });
    if (!holdsIt) {
        IssueLink copy = link;
        copy.id = QUuid::createUuid();
        copy.createdAt = model->now();
        current->issues.append(copy);
        model->updateBug(*current);
    }
    AppLog::app().info(QStringLiteral("Bug #%1 repeats #%2: linked to %3 instead of filing again"),
                       current->number, earlier.number, link.identifier);

    model->showToast(model->toasts().notice(
        QStringLiteral("Already filed as ") + link.identifier,
        QStringLiteral("Bug #%1 is the same problem as #%2, so it was linked, not filed twice")
            .arg(current->number)
            .arg(earlier.number),
        QStringLiteral("link"), hexColor(u"0A84FF"), 4));
    co_return link;
}

} // namespace tollix

#include "ui/latest/CaptureGroup.h"

#include "ui/kit/NaturalOrder.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace tollix {

QString toText(CaptureGroup group)
{
    switch (group) {
    case CaptureGroup::inProgress:
        return QStringLiteral("inProgress");
    case CaptureGroup::savedForLater:
        return QStringLiteral("savedForLater");
    case CaptureGroup::done:
        break;
    }
    return QStringLiteral("done");
}

QString toText(CaptureOrder order)
{
    return order == CaptureOrder::date ? QStringLiteral("date") : QStringLiteral("project");
}

template<> std::optional<CaptureGroup> fromText<CaptureGroup>(QStringView text)
{
    for (CaptureGroup group : allCaptureGroups()) {
        if (text == toText(group))
            return group;
    }
    return std::nullopt;
}

template<> std::optional<CaptureOrder> fromText<CaptureOrder>(QStringView text)
{
    for (CaptureOrder order : allCaptureOrders()) {
        if (text == toText(order))
            return order;
    }
    return std::nullopt;
}

const QList<CaptureGroup> &allCaptureGroups()
{
    static const QList<CaptureGroup> groups{CaptureGroup::inProgress, CaptureGroup::savedForLater,
                                            CaptureGroup::done};
    return groups;
}

const QList<CaptureOrder> &allCaptureOrders()
{
    static const QList<CaptureOrder> orders{CaptureOrder::date, CaptureOrder::project};
    return orders;
}

QString orderLabel(CaptureOrder order)
{
    return order == CaptureOrder::date ? QStringLiteral("Date") : QStringLiteral("Project");
}

CaptureGroup captureGroup(const BugStatus &status, const std::optional<HandoffInfo> &handoff)
{
    switch (status.state()) {
    case BugStatus::State::saving:
    case BugStatus::State::queued:
    case BugStatus::State::waitingForProvider:
    case BugStatus::State::analyzing:
        return CaptureGroup::inProgress;
    case BugStatus::State::savedForLater:
        return CaptureGroup::savedForLater;
    case BugStatus::State::analyzed:
    case BugStatus::State::failed:
        break;
    }
    if (handoff && handoff->state != HandoffInfo::State::done)
        return CaptureGroup::inProgress;
    return CaptureGroup::done;
}

CaptureGroup captureGroup(const CaptureSummary &capture)
{
    const CaptureGroup group = captureGroup(capture.status, capture.handoff);
    if (group == CaptureGroup::done && capture.action == CaptureAction::saveForLater &&
        capture.issues.isEmpty() && !capture.handoff)
        return CaptureGroup::savedForLater;
    return group;
}

namespace {

// Sorts captures by a key read once per capture: comparing dates converts
// them each time, which a list of thousands cannot afford.
template<class Key, class Before>
void sortByKey(QList<CaptureSummary> &captures,
               const std::function<Key(const CaptureSummary &)> &key, Before before)
{
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(captures.size());
    for (qsizetype i = 0; i < captures.size(); ++i)
        keyed.emplace_back(key(captures[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto &a, const auto &b) { return before(a.first, b.first); });
    QList<CaptureSummary> sorted;
    sorted.reserve(captures.size());
    for (const auto &entry : keyed)
        sorted.append(std::move(captures[entry.second]));
    captures = std::move(sorted);
}

// The instants of dates, read quickly. A date in local time asks the C
// library for its zone offset at every conversion, some twenty microseconds
// each: a library of thousands would spend most of a list's opening there.
// The offset is asked once per calendar day instead, and only days whose
// offset is the same at both ends use it; a day with a change of offset
// converts each of its dates on its own.
class Instants
{
public:
    qint64 operator()(const QDateTime &date)
    {
        if (date.timeSpec() != Qt::LocalTime || !date.isValid())
            return date.toMSecsSinceEpoch();
        const QDate day = date.date();
        auto known = m_offsets.constFind(day.toJulianDay());
        if (known == m_offsets.cend())
            known = m_offsets.insert(day.toJulianDay(), steadyOffset(day));
        if (!*known)
            return date.toMSecsSinceEpoch();
        const qint64 wall = QDateTime(day, date.time(), Qt::UTC).toMSecsSinceEpoch();
        return wall - qint64(**known) * 1000;
    }

private:
    static std::optional<int> steadyOffset(const QDate &day)
    {
        const int first = QDateTime(day, QTime(0, 0)).offsetFromUtc();
        const int last = QDateTime(day, QTime(23, 59, 59, 999)).offsetFromUtc();
        if (first != last)
            return std::nullopt;
        return first;
    }

    QHash<qint64, std::optional<int>> m_offsets;
};

} // namespace

void sortByDate(QList<CaptureSummary> &captures)
{
    Instants instants;
    sortByKey<qint64>(
        captures, [&](const CaptureSummary &capture) { return instants(capture.createdAt); },
        [](qint64 a, qint64 b) { return a > b; });
}

namespace {

// Made once: sorting a large library compares many names.
const QCollator &sharedNaturalCollator()
{
    static const QCollator collator = naturalCollator();
    return collator;
}

} // namespace

bool projectNameBefore(const QString &a, const QString &b)
{
    if (a == b)
        return false;
    const int natural = sharedNaturalCollator().compare(a, b);
    if (natural != 0)
        return natural < 0;
    return a < b;
}

void sortByProject(QList<CaptureSummary> &captures,
                   const std::function<QString(const CaptureSummary &)> &projectName)
{
    // The names are read once per capture: the comparison must see one
    // consistent value for each element to stay a strict weak order.
    using Key = std::pair<QString, qint64>;
    Instants instants;
    sortByKey<Key>(
        captures,
        [&](const CaptureSummary &capture) {
            return Key(projectName(capture), instants(capture.createdAt));
        },
        [](const Key &a, const Key &b) {
            if (a.first == b.first)
                return a.second > b.second;
            return projectNameBefore(a.first, b.first);
        });
}

} // namespace tollix

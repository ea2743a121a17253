#pragma once

#include "app/ports/NotchPort.h"
#include "ports/FakeReportEditPort.h"

#include <QSet>

namespace tollix::test {

// The review bar's port over plain lists, for the tests of its rules.
class FakeNotchPort final : public FakeReportEditPort<NotchPort>
{
public:
    bool showsBar = true;
    QSet<QUuid> seen;
    std::optional<QUuid> running;
    QString modelName;
    QHash<QUuid, QString> thumbnails;

    bool showsReviewBar() const override { return showsBar; }
    QList<BugCapture> visibleCaptures() const override { return bugs; }
    void deleteCapture(const QUuid &id) override { remove(id); }
    bool isSeen(const QUuid &id) const override { return seen.contains(id); }
    void markSeen(const QUuid &id) override
    {
        seen.insert(id);
        emit reviewChanged();
    }
    qint64 unseenCount() const override
    {
        return std::count_if(bugs.begin(), bugs.end(), [this](const BugCapture &capture) {
            return capture.status.state() == BugStatus::State::analyzed &&
                   !seen.contains(capture.id);
        });
    }
    std::optional<QUuid> runningAnalysis() const override { return running; }
    QString analysisModelName() const override { return modelName; }
    std::optional<QString> thumbnailPath(const BugCapture &capture) const override
    {
        return lookUp(thumbnails, capture);
    }
};

} // namespace tollix::test

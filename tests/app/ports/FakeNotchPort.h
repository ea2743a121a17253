#pragma once

#include "app/ports/NotchPort.h"

#include <QList>
#include <QSet>

namespace tollix::test {

// The review bar's port over a plain set, for the tests of its rules: the
// reports shown and the captures whose analysis settings were asked for.
class FakeNotchPort final : public NotchPort
{
public:
    QSet<QUuid> seen;
    QList<QUuid> analysisSettingsOpened;

    bool isSeen(const QUuid &id) const override { return seen.contains(id); }
    void markSeen(const QUuid &id) override
    {
        seen.insert(id);
        emit seenChanged();
    }
    void openAnalysisSettings(const BugCapture &capture) override
    {
        analysisSettingsOpened.append(capture.id);
    }
};

} // namespace tollix::test

#pragma once

#include "update/UpdateDriver.h"

namespace tollix::test {

// Records what the updater asks of it; the test plays its reports.
class FakeUpdateDriver final : public UpdateDriver
{
public:
    void start() override { ++starts; }
    void setAutomaticallyDownloads(bool downloads) override { automaticDownloads = downloads; }
    bool canCheck() const override { return checkable; }
    std::optional<QDateTime> lastCheck() const override { return last; }
    void checkInBackground() override { ++backgroundChecks; }
    void checkByUser() override { ++userChecks; }
    void installAndRelaunch() override { ++installs; }
    void finishBeforeExit() override { ++exits; }

    int starts = 0;
    bool automaticDownloads = false;
    bool checkable = true;
    std::optional<QDateTime> last = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC);
    int backgroundChecks = 0;
    int userChecks = 0;
    int installs = 0;
    int exits = 0;
};

} // namespace tollix::test

#pragma once

#include "trackers/model/TrackerError.h"
#include "ui/settings/AmpConnectSheetController.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace tollix::test {

// A search for the amp tool that answers when the test says.
class FakeAmpSearch
{
public:
    // What the next search finds; none throws the not-installed error.
    std::optional<AmpInstallation> tool;
    bool holdSearches = false;
    int searches = 0;

    // The search as a sheet runs it; the fake must outlive the sheet's
    // searches.
    AmpConnectSheetController::Detector detector()
    {
        return [this] { return search(); };
    }

    QCoro::Task<AmpInstallation> search()
    {
        ++searches;
        if (holdSearches) {
            const int ticket = ++held;
            while (answered < ticket)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        if (!tool)
            throw TrackerError::notConfigured(
                AmpInstallation::notInstalledMessage(AmpInstallation::defaultInstallScript));
        // A copy: co_return of a member would move out of it.
        AmpInstallation answer = *tool;
        co_return answer;
    }

    // A held search goes on once the test has answered it.
    int held = 0;
    int answered = 0;
    void answerSearch() { answered = held; }
};

} // namespace tollix::test

#pragma once

#include "ui/shell/UpdateCommands.h"
#include "update/AppUpdater.h"

#include <memory>

namespace tollix {

class ActiveRecording;
class AppSettings;
class FeedUpdateDriver;
class MarkingController;

// The updater of the running application: the feed and key from the
// configuration file (none: updates are off and the commands disabled), the
// driver that fetches and stages signed updates, and the commands the tray
// menu and menu bar offer. Main thread.
class ApplicationUpdates final : public UpdateCommands
{
public:
    // Reads the configuration file now.
    ApplicationUpdates();
    // For tests: a given driver (owned by the caller) and feed.
    ApplicationUpdates(UpdateDriver *driver, std::optional<QUrl> feedURL);
    ~ApplicationUpdates() override;

    AppUpdater &updater() { return *m_updater; }

    // Lets the updater see the recording and the captures being saved and
    // ask the user, then starts it; a configured updater checks a few
    // seconds later.
    void start(const ActiveRecording &recording, const MarkingController &marking,
               const AppSettings &settings);

    bool updateReady() const override;
    void restartToUpdate() override;
    bool canCheck() const override;
    void checkForUpdates() override;

private:
    std::unique_ptr<FeedUpdateDriver> m_feedDriver;
    std::unique_ptr<AppUpdater> m_updater;
};

} // namespace tollix

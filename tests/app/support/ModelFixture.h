#pragma once

#include "app/AppModel.h"
#include "app/recording/RecordingController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/RecordingFakes.h"
#include "support/SpeechFakes.h"
#include "support/TemporaryLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// A model over a temporary library and in-memory settings, with fakes for
// everything that reaches the screen, the keyboard or an AI service.
class ModelFixture : public ::testing::Test
{
protected:
    ModelFixture();
    ~ModelFixture() override;

    AppModel::Services services();
    // Made on first use; with deferred loading unless told otherwise.
    AppModel &model(bool deferLibraryLoad = true);
    void resetModel() { m_model.reset(); }

    // A session folder with its session.json, and the session.
    Session writeSession(const QString &name, const QDateTime &start,
                         std::optional<QUuid> projectID = std::nullopt, bool ended = true);
    // A capture of session written as bug.json.
    BugCapture writeCapture(const Session &session, qint64 number, const BugStatus &status,
                            bool withClip = false);
    // A capture in memory only, in the model's lists.
    BugCapture addCapture(const Session &session, qint64 number,
                          const BugStatus &status = BugStatus::analyzed());
    Project makeProject(const QString &name);
    // The bug.json on disk, read back.
    std::optional<BugCapture> readCapture(const BugCapture &capture, const Session &session) const;

    // Starts recording the fake display with every permission granted.
    void startDisplayRecording();
    // Lets seconds pass on the clock and the timers together, in small
    // steps, running the event loop between them.
    void pass(double seconds);

    // Reads the keyring again and waits until the model holds what it read,
    // also what was put there behind Tollix's back.
    void settleKeyring();

    // Lets the provider fake answer, and onboarding be complete, so that
    // analysis problems are stored.
    void configureProvider();

    TemporaryLibrary library;
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    std::unique_ptr<LibraryStore> store;
    FakeToasts toasts;
    FakeHotKeys hotKeys;
    FakePermissions permissions;
    FakeProviders providers;
    FakeWindows windows;
    FakeToolWheel toolWheel;
    ManualTimers timers;
    ManualClock clock;
    int beeps = 0;
    FakeCapture capture;
    FakeInput input;
    FakeMarkup markup;
    FakeBrowserBridge browser;
    FakeSpeech speech{clock};
    QStringList sounds;
    QList<std::pair<QUuid, qint64>> &quickWindows = windows.quickWindows;
    std::shared_ptr<platform::MemorySecretStore> secrets;

private:
    std::unique_ptr<AppModel> m_model;
};

} // namespace tollix::test

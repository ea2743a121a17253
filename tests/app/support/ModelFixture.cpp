#include "support/ModelFixture.h"

#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "storage/KeychainStore.h"
#include "support/LibraryRecords.h"
#include "support/WaitFor.h"

#include <QCoreApplication>

namespace tollix::test {

ModelFixture::ModelFixture()
    : store(std::make_unique<LibraryStore>(library.root())),
      secrets(std::make_shared<platform::MemorySecretStore>())
{
    KeychainStore::setSecretStore(secrets);
}

ModelFixture::~ModelFixture()
{
    m_model.reset();
    KeychainStore::setSecretStore(nullptr);
}

AppModel::Services ModelFixture::services()
{
    AppModel::Services made;
    made.toasts = &toasts;
    made.hotKeys = &hotKeys;
    made.permissions = &permissions;
    made.providers = &providers;
    made.windows = &windows;
    made.toolWheel = &toolWheel;
    made.timers = &timers;
    made.clock = &clock;
    made.beep = [this] { ++beeps; };
    made.capture = &capture;
    made.input = &input;
    made.markup = &markup;
    made.browser = &browser;
    made.speech = &speech;
    made.playSound = [this](const QString &name) { sounds.append(name); };
    return made;
}

AppModel &ModelFixture::model(bool deferLibraryLoad)
{
    if (!m_model)
        m_model = std::make_unique<AppModel>(settings, *store, services(), deferLibraryLoad);
    return *m_model;
}

Session ModelFixture::writeSession(const QString &name, const QDateTime &start,
                                   std::optional<QUuid> projectID, bool ended)
{
    return test::writeSession(*store, name, start, projectID, ended);
}

BugCapture ModelFixture::writeCapture(const Session &session, qint64 number,
                                      const BugStatus &status, bool withClip)
{
    return test::writeCapture(*store, session, number, status, withClip);
}

BugCapture ModelFixture::addCapture(const Session &session, qint64 number, const BugStatus &status)
{
    const BugCapture capture = makeCapture(session, number, status);
    QList<CaptureSummary> bugs = model().library().bugs();
    bugs.append(CaptureSummary(capture));
    model().library().setBugs(bugs);
    return capture;
}

Project ModelFixture::makeProject(const QString &name)
{
    return test::makeProject(name, clock.now());
}

std::optional<BugCapture> ModelFixture::readCapture(const BugCapture &capture,
                                                    const Session &session) const
{
    return test::readCapture(*store, capture, session);
}

void ModelFixture::startDisplayRecording()
{
    permissions.granted[PermissionKind::screenRecording] = true;
    model().recording().startRecording(CaptureSource{capture.content.displays.first()});
    // The first start lists the screen off the main thread.
    ASSERT_TRUE(waitFor([this] {
        return model().activeRecording().recordingState() == RecordingState::recording;
    }));
}

void ModelFixture::pass(double seconds)
{
    const double step = 0.1;
    for (double passed = 0; passed < seconds - 1e-9; passed += step) {
        clock.advance(step);
        timers.advance(step);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

void ModelFixture::settleKeyring()
{
    KeyringSnapshot &keyring = model().filing().keyring();
    keyring.refresh();
    ASSERT_TRUE(waitFor([&keyring] { return keyring.isCurrent(); }));
}

void ModelFixture::configureProvider()
{
    providers.provider = std::make_shared<FakeProvider>();
    settings.setHasCompletedOnboarding(true);
}

} // namespace tollix::test

#include "ModelFixture.h"

#include "model/JsonCoding.h"
#include "storage/KeychainStore.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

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
    Session session;
    session.id = QUuid::createUuid();
    session.name = name;
    session.startedAt = start;
    if (ended)
        session.endedAt = start.addSecs(600);
    session.folderName = LibraryStore::folderName(start, session.id);
    session.projectID = projectID;
    store->saveSession(session);
    return session;
}

BugCapture ModelFixture::writeCapture(const Session &session, qint64 number,
                                      const BugStatus &status, bool withClip)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = number;
    capture.createdAt = session.startedAt.addSecs(number * 10);
    capture.status = status;
    capture.folderName = QStringLiteral("bug-%1_%2")
                             .arg(number, 2, 10, QLatin1Char('0'))
                             .arg(json::uuidText(capture.id).left(8));
    if (withClip) {
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 30;
        clip.width = 1920;
        clip.height = 1080;
        clip.startDate = capture.createdAt;
        capture.clip = clip;
    }
    store->saveBug(capture, session);
    return capture;
}

BugCapture ModelFixture::addCapture(const Session &session, qint64 number, const BugStatus &status)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = number;
    capture.createdAt = session.startedAt.addSecs(number * 10);
    capture.status = status;
    capture.folderName = QStringLiteral("bug-%1_%2")
                             .arg(number, 2, 10, QLatin1Char('0'))
                             .arg(json::uuidText(capture.id).left(8));
    QList<BugCapture> bugs = model().bugs();
    bugs.append(capture);
    model().setBugs(bugs);
    return capture;
}

Project ModelFixture::makeProject(const QString &name)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    project.createdAt = clock.now();
    return project;
}

std::optional<BugCapture> ModelFixture::readCapture(const BugCapture &capture,
                                                    const Session &session) const
{
    QFile file(*store->bugFolderPath(capture, session) + "/bug.json");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return BugCapture::fromJson(QJsonDocument::fromJson(file.readAll()).object());
}

void ModelFixture::startDisplayRecording()
{
    permissions.granted[PermissionKind::screenRecording] = true;
    model().startRecording(CaptureSource{capture.content.displays.first()});
    // The first start lists the screen off the main thread.
    ASSERT_TRUE(waitFor([this] { return model().recordingState() == RecordingState::recording; }));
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

void ModelFixture::configureProvider()
{
    providers.provider = std::make_shared<FakeProvider>();
    settings.setHasCompletedOnboarding(true);
}

} // namespace tollix::test

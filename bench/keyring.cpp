// How long the main thread goes without answering while the keyring is
// slow. Three keyrings serve the same steps, side by side: one answering at
// once, one answering each request after 100 ms, and one that answers
// nothing for its first 5 s, as one stuck behind an unlock prompt. The
// steps: a filing failure shown, the Actions page opened (once before, so
// that its first build's fonts and styles are not counted) and a capture
// filed to a stand-in GitLab. A timer on the main thread due every 5 ms
// measures its largest lateness over each step; the goal is under 100 ms
// with every keyring.
//
//   bench_keyring

#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "app/filing/KeyringSnapshot.h"
#include "app/library/CaptureLibrary.h"
#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "storage/LibraryStore.h"
#include "trackers/credentials/TrackerCredentialStore.h"
#include "ui/settings/ActionsPanel.h"
#include "ui/settings/ActionsPanelView.h"

#include "support/FakeHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// How a keyring answers: each request after a delay, and none before it
// has been up for a while.
struct Slowness
{
    const char *name;
    std::chrono::milliseconds perRequest{0};
    std::chrono::milliseconds stalledFor{0};
};

// The keyring in memory, answering as slowly as asked.
class SlowSecretStore final : public platform::SecretStore
{
public:
    SlowSecretStore(std::shared_ptr<platform::MemorySecretStore> behind, Slowness slowness)
        : m_behind(std::move(behind)), m_slowness(slowness),
          m_unlocked(std::chrono::steady_clock::now() + slowness.stalledFor)
    {}

    std::optional<QByteArray> read(const QString &service, const QString &account) override
    {
        answerLater();
        return m_behind->read(service, account);
    }
    void save(const QString &service, const QString &account, const QString &label,
              const QByteArray &value) override
    {
        answerLater();
        m_behind->save(service, account, label, value);
    }
    void remove(const QString &service, const QString &account) override
    {
        answerLater();
        m_behind->remove(service, account);
    }

private:
    void answerLater() const
    {
        std::this_thread::sleep_until(m_unlocked);
        std::this_thread::sleep_for(m_slowness.perRequest);
    }

    std::shared_ptr<platform::MemorySecretStore> m_behind;
    Slowness m_slowness;
    std::chrono::steady_clock::time_point m_unlocked;
};

// The largest lateness of a timer due every 5 ms on the main thread.
class AnswerProbe
{
public:
    AnswerProbe()
    {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_worst = 0;
        m_since.start();
        m_timer.start();
    }
    // The worst lateness since start, in milliseconds.
    double stop()
    {
        tick();
        m_timer.stop();
        return m_worst;
    }

private:
    void tick()
    {
        m_worst = std::max(m_worst, m_since.nsecsElapsed() / 1e6 - 5);
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_worst = 0;
};

// Runs the event loop until done() holds or the limit passed; whether it held.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

const QString gitLabToken = QStringLiteral("glpat-benchsecretgitlabtoken1");

struct Step
{
    double took = 0;
    double worstLateness = 0;
    bool finished = false;
};

struct Run
{
    Step failure;
    Step actionsPage;
    Step filing;
};

// A project filing to GitLab's project 7 and one reported capture of it.
BugCapture addShopCapture(AppModel &model, const LibraryStore &store)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("Shop");
    project.createdAt = start;
    project.issueProvider = IssueProvider::gitlab;
    TrackerDefault target;
    target.containerID = QStringLiteral("7");
    target.containerName = QStringLiteral("Web");
    project.trackerDefaults.insert(QStringLiteral("gitlab"), target);

    Session session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("S");
    session.startedAt = start;
    session.endedAt = start.addSecs(600);
    session.folderName = LibraryStore::folderName(start, session.id);
    session.projectID = project.id;
    store.saveSession(session);

    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = 1;
    capture.createdAt = start.addSecs(10);
    capture.folderName = QStringLiteral("bug-01_") + json::uuidText(capture.id).left(8);
    BugReport report;
    report.title = QStringLiteral("Coupon ignored");
    capture.report = report;

    model.library().setProjects({project});
    model.library().setSessions({session});
    model.library().setActiveProjectID(project.id);
    model.library().setWholeBugs({capture});
    return capture;
}

template<typename Action> Step measure(AnswerProbe &probe, Action &&action)
{
    Step step;
    QElapsedTimer took;
    took.start();
    probe.start();
    step.finished = action();
    step.worstLateness = probe.stop();
    step.took = took.nsecsElapsed() / 1e6;
    return step;
}

void openActionsPage(AppModel &model, AppSettings &settings)
{
    ActionsPanel panel(model.filing(), model.library(), settings, ActionsPanel::Filter::issues,
                       ActionsPanel::standardEnvironment());
    ActionsPanelView page(panel, {});
    page.show();
    page.grab();
}

Run runWith(const Slowness &slowness, const QString &folder)
{
    test::FakeHttpServer gitlab;
    gitlab.route("POST", "/api/v4/projects/7/issues",
                 test::FakeResponse::json(201, R"({"iid":12,"id":901,
                     "web_url":"https://gitlab.example.com/shop/web/-/issues/12"})"));
    auto secrets = std::make_shared<platform::MemorySecretStore>();
    KeychainStore::setSecretStore(secrets);
    GitLabCredentials credentials;
    credentials.host = gitlab.baseUrl().toString();
    credentials.token = gitLabToken;
    TrackerCredentialStore().save(credentials);
    // A first build of the page outside the measurement, with the keyring
    // at hand: the running application has built its windows before.
    {
        platform::UserDefaults warmDefaults(folder + QStringLiteral("/warm.json"));
        AppSettings warmSettings(warmDefaults);
        LibraryStore warmStore(folder + QStringLiteral("/warm"));
        AppModel warm(warmSettings, warmStore, AppModel::Services{});
        openActionsPage(warm, warmSettings);
    }
    KeychainStore::setSecretStore(std::make_shared<SlowSecretStore>(secrets, slowness));

    platform::UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
    AppSettings settings(defaults);
    LibraryStore store(folder + QStringLiteral("/library"));
    Run run;
    {
        AppModel model(settings, store, AppModel::Services{});
        const BugCapture capture = addShopCapture(model, store);
        AnswerProbe probe;

        run.failure = measure(probe, [&] {
            model.filing().reportIssueFilingFailure(
                capture.id, QStringLiteral("Rejected the token ") + gitLabToken);
            return runUntil([] { return true; }, 1s);
        });
        run.actionsPage = measure(probe, [&] {
            openActionsPage(model, settings);
            return true;
        });
        run.filing = measure(probe, [&] {
            bool done = false;
            bool filed = false;
            [](QCoro::Task<IssueLink> filing, bool &done, bool &filed) -> QCoro::Task<void> {
                try {
                    co_await filing;
                    filed = true;
                } catch (const std::exception &) {
                }
                done = true;
            }(model.filing().fileIssue(capture.id), done, filed);
            return runUntil([&] { return done; }, 120s) && filed;
        });
        // The snapshot's reads still under way end with the model.
    }
    KeychainStore::setSecretStore(nullptr);
    return run;
}

void print(const char *name, const Step &step)
{
    std::printf("  %-22s %9.1f ms to finish%s, main thread late by at most %6.1f ms\n", name,
                step.took, step.finished ? "" : " (did not finish)", step.worstLateness);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // Fonts load once, outside the measurement, as in the running application.
        QLabel warmUp(QStringLiteral("Tollix"));
        warmUp.grab();
    }
    const Slowness keyrings[] = {
        {"at once", 0ms, 0ms},
        {"each request after 100 ms", 100ms, 0ms},
        {"nothing for its first 5 s", 0ms, 5000ms},
    };
    for (const Slowness &slowness : keyrings) {
        QTemporaryDir folder;
        const Run run = runWith(slowness, folder.path());
        std::printf("keyring answering %s (goal: late by under 100 ms)\n", slowness.name);
        print("failure shown", run.failure);
        print("Actions page opened", run.actionsPage);
        print("capture filed", run.filing);
    }
    return 0;
}

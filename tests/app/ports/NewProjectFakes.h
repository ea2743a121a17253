#pragma once

#include "ports/FakeSetupPort.h"
#include "support/ModelFixture.h"
#include "support/SourcesOverModel.h"

#include "app/ports/ModelSetupPort.h"
#include "trackers/model/TrackerClient.h"
#include "trackers/model/TrackerError.h"
#include "ui/setup/NewProjectDraft.h"

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <memory>

namespace tollix::test {

// A tracker whose lists are fixed, and whose container list can be held
// back until the test lets it go.
class FakeTracker final : public TrackerClient
{
public:
    QString displayName() const override { return QStringLiteral("Fake"); }
    QCoro::Task<TrackerAccount> verifyAccount() const override { co_return TrackerAccount(); }
    QCoro::Task<ContainerPage> listContainers(QString, std::optional<QString>) const override
    {
        if (held) {
            QFuture<void> wait = held->future();
            co_await wait;
        }
        ++listed;
        if (failure)
            throw TrackerError::notFound(*failure);
        co_return ContainerPage{containers, std::nullopt};
    }
    QCoro::Task<QList<TrackerIssueType>> issueTypes(TrackerContainer container) const override
    {
        typeRequests.append(container.id);
        co_return types;
    }
    QCoro::Task<CreatedIssue> createIssue(TrackerIssueDraft, TrackerContainer,
                                          std::optional<TrackerIssueType>) const override
    {
        co_return CreatedIssue();
    }

    // Holds the container list back until release().
    void hold()
    {
        held = std::make_shared<QPromise<void>>();
        held->start();
    }
    void release() { held->finish(); }

    QList<TrackerContainer> containers;
    QList<TrackerIssueType> types;
    std::optional<QString> failure;
    std::shared_ptr<QPromise<void>> held;
    mutable QStringList typeRequests;
    // Container lists handed out (or failed), held ones once let go.
    mutable int listed = 0;
};

// Drafts whose port, agents, folder chooser, sources and trackers are the
// test's, and the window's port over a model.
class NewProjectFixture : public ModelFixture
{
protected:
    NewProjectDraft::Environment environment()
    {
        NewProjectDraft::Environment made;
        // Loads may finish after the test that started them: copies only.
        made.scanAgents = [agents = scanned] { return agents; };
        made.chooseFolder = [this](const QString &start) {
            folderChooserStarts.append(start);
            return chosenFolder;
        };
        made.loadSources = [options = sources](SetupPort &, const QList<BrowserTab> &) {
            return options;
        };
        made.makeTracker = [this](SetupPort &, IssueProvider tracker)
            -> QCoro::Task<std::shared_ptr<TrackerClient>> { return makeTracker(this, tracker); };
        return made;
    }

    static QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(NewProjectFixture *fixture,
                                                                   IssueProvider tracker)
    {
        if (fixture->makeFailure)
            throw TrackerError::notConfigured(*fixture->makeFailure);
        co_return fixture->trackerFor(tracker);
    }

    std::shared_ptr<FakeTracker> trackerFor(IssueProvider tracker)
    {
        auto &made = trackers[int(tracker)];
        if (!made)
            made = std::make_shared<FakeTracker>();
        return made;
    }

    // A draft over the model's library and the fake port.
    std::unique_ptr<NewProjectDraft> makeDraft()
    {
        return std::make_unique<NewProjectDraft>(settings, model().library(), port(),
                                                 environment());
    }
    // Lists the tracker as connected in the fake port, its secret as stored.
    void connectLinear()
    {
        connectTracker(IssueProvider::linear, QStringLiteral("lin_api_key_0123"));
    }
    void connectGitLab()
    {
        connectTracker(IssueProvider::gitlab, QStringLiteral("glpat-0123456789"));
    }
    void connectGitHub() { connectTracker(IssueProvider::github, QStringLiteral("ghp_token")); }
    void connectTracker(IssueProvider tracker, const QString &secret)
    {
        port().connected.insert(tracker);
        port().storedSecrets.append(secret);
    }

    static AgentCLI agent(const QString &id, const QString &name, bool ready = true)
    {
        AgentCLI made;
        made.id = id;
        made.name = name;
        made.commands = {id};
        made.path = QStringLiteral("/usr/bin/") + id;
        if (!ready)
            made.problem = QStringLiteral("exited with status 1");
        return made;
    }

    static TrackerContainer container(const QString &id, const QString &key, const QString &name)
    {
        return {id, key, name, std::nullopt};
    }
    static TrackerIssueType type(const QString &id, const QString &name,
                                 TrackerIssueType::Kind kind = TrackerIssueType::Kind::issueType)
    {
        TrackerIssueType made;
        made.id = id;
        made.name = name;
        made.kind = kind;
        return made;
    }

    // The drafts' port, over the fixture's model; the window's, over the
    // model, made with it.
    FakeSetupPort &port()
    {
        if (!m_port)
            m_port = std::make_unique<FakeSetupPort>(settings, model().library());
        return *m_port;
    }
    SetupSources setupSources()
    {
        if (!m_setupPort)
            m_setupPort = std::make_unique<ModelSetupPort>(model());
        return setupOver(model(), *m_setupPort);
    }

    QList<AgentCLI> scanned;
    std::optional<QString> chosenFolder;
    QStringList folderChooserStarts;
    NewProjectDraft::SourceOptions sources;
    std::optional<QString> makeFailure;
    QHash<int, std::shared_ptr<FakeTracker>> trackers;

private:
    std::unique_ptr<FakeSetupPort> m_port;
    std::unique_ptr<ModelSetupPort> m_setupPort;
};

} // namespace tollix::test

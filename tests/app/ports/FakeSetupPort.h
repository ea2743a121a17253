#pragma once

#include "ai/SecretRedactor.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/SetupPort.h"
#include "trackers/model/TrackerClient.h"
#include "trackers/model/TrackerError.h"

#include <QSet>
#include <QStringList>

namespace tollix::test {

// The setup windows' port over the given settings and library, recording
// what it is asked to do; the trackers it lists are connected.
class FakeSetupPort final : public SetupPort
{
public:
    FakeSetupPort(AppSettings &settings, CaptureLibrary &library)
        : m_settings(settings), m_library(library)
    {}

    int aiRechecks = 0;
    QSet<IssueProvider> connected;
    // Masked out of the failures shown, as the stored credentials are.
    QStringList storedSecrets;

    void recheckAIProvider() override { ++aiRechecks; }
    std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const override
    {
        if (project && project->issueProvider && connected.contains(*project->issueProvider))
            return project->issueProvider;
        if (connected.contains(IssueProvider::github))
            return IssueProvider::github;
        return std::nullopt;
    }
    // Knows which trackers are connected; makes no clients.
    bool isTrackerConnected(IssueProvider tracker) const override
    {
        return connected.contains(tracker);
    }
    QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider) override
    {
        throw TrackerError::notConfigured(QStringLiteral("Not connected."));
        co_return std::shared_ptr<TrackerClient>();
    }
    QString redactedFailure(const QString &text) const override
    {
        return SecretRedactor::redact(text, storedSecrets);
    }
    QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &) override
    {
        return {};
    }

private:
    AppSettings &m_settings;
    CaptureLibrary &m_library;
};

} // namespace tollix::test

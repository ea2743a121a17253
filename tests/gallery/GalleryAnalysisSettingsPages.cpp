// The AI analysis page: the coding agent block in its states, and each
// hosted provider's section.

#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "ports/FakeAnalysisSettingsPort.h"
#include "ui/settings/AISettingsController.h"
#include "ui/settings/AISettingsView.h"
#include "ui/settings/CodingAgentSettingsController.h"
#include "ui/settings/CodingAgentSettingsView.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QThreadPool>
#include <QtCore/qtestsupport_core.h>

using namespace tollix;
using test::AnalysisPageModel;
using test::FakeAnalysisSettingsPort;
using test::ScriptedProvider;

namespace {

// Stand-ins for installed agent tools at a fixed place, so the command row
// reads the same on every run.
QString installedTool(const QString &name)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/tollix-gallery/bin");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

AgentCLI found(const QString &id, std::optional<QString> problem = {})
{
    AgentCLI agent = *AgentCLI::find(id);
    agent.path = installedTool(id);
    agent.problem = std::move(problem);
    return agent;
}

bool savePage(AISettingsView *page, const QString &folder, const QString &name)
{
    // Rows rebuilt by the last answers settle their layouts first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return gallery::saveSettingsPage(page, folder, name, 640, ProjectSection::analysis);
}

bool settled(AISettingsView &page)
{
    return gallery::waitUntil([&page] {
        return page.controller().keysLoaded() &&
               (!page.agentBlock() || !page.agentBlock()->controller().isScanning());
    });
}

bool renderAgent(const QString &folder)
{
    struct Case
    {
        QString name;
        QString chosen;
        QList<AgentCLI> scanned;
        std::optional<AgentStatus> status;
        // Answers "Test agent" with this, failing when failed.
        std::optional<CodingAgentSettingsController::TestResult> test;
    };
    const QList<Case> cases{
        {QStringLiteral("settings-ai-agent-tested"),
         QStringLiteral("claude"),
         {found(QStringLiteral("claude")), found(QStringLiteral("codex")),
          found(QStringLiteral("opencode"), QStringLiteral("opencode: error while loading"))},
         AgentStatus::ok(QStringLiteral("Claude Code 2.1.4 is signed in.")),
         CodingAgentSettingsController::TestResult{QStringLiteral("Claude Code answered: OK"),
                                                   false}},
        {QStringLiteral("settings-ai-agent-failing"),
         QStringLiteral("codex"),
         {found(QStringLiteral("codex"))},
         std::nullopt,
         CodingAgentSettingsController::TestResult{
             QStringLiteral("Codex exited with status 1: Not logged in. Run `codex login` and try "
                            "again."),
             true}},
        {QStringLiteral("settings-ai-agent-choose"),
         QString(),
         {found(QStringLiteral("claude")), found(QStringLiteral("opencode"))},
         std::nullopt,
         std::nullopt},
        {QStringLiteral("settings-ai-agent-none-found"), QString(), {}, std::nullopt, std::nullopt},
    };
    bool ok = true;
    for (const Case &c : cases) {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        port.scanned = c.scanned;
        if (!c.chosen.isEmpty()) {
            model.settings.setAnalysisAgentID(c.chosen);
            model.settings.setAnalysisAgentPath(installedTool(c.chosen));
            port.provider = std::make_shared<ScriptedProvider>(
                QStringLiteral("agent"), AgentCLI::find(c.chosen)->name + " on this computer");
        }
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        if (port.provider && !port.provider->lists.isEmpty())
            ScriptedProvider::answer(*port.provider->lists[0], QStringList{"opus", "sonnet"});
        if (c.test) {
            page->agentBlock()->controller().testAgent();
            if (c.test->failed)
                ScriptedProvider::fail(*port.provider->tests[0], c.test->text);
            else
                ScriptedProvider::answer(*port.provider->tests[0], c.test->text);
            ok &= gallery::waitUntil(
                [page] { return !page->agentBlock()->controller().isTesting(); });
        }
        if (c.status)
            port.setAnalysisAgentStatus(c.status);
        ok &= savePage(page, folder, c.name);
    }
    // Scanning, with the free check still running.
    AnalysisPageModel model;
    FakeAnalysisSettingsPort &port = model.port;
    port.agentStatus = AgentStatus::checking();
    port.scanGate = std::make_shared<QSemaphore>();
    auto *page = new AISettingsView(port, model.settings, model.problems);
    ok &= savePage(page, folder, QStringLiteral("settings-ai-agent-scanning"));
    // The scan ends before its port goes.
    port.scanGate->release();
    QThreadPool::globalInstance()->waitForDone();
    return ok;
}

bool renderHosted(const QString &folder)
{
    bool ok = true;
    {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAiProviderID(QStringLiteral("openai"));
        port.keyring.insert(KeychainStore::Key::openAIAPIKey, QStringLiteral("sk-proj-abc123"));
        port.provider = std::make_shared<ScriptedProvider>(QStringLiteral("openai"));
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        page->controller().testConnection();
        ScriptedProvider::answer(*port.provider->tests[0],
                                 QStringLiteral("Connected — 42 models available."));
        ok &= gallery::waitUntil([&port] { return port.provider->lists.size() >= 2; });
        for (const auto &list : port.provider->lists)
            ScriptedProvider::answer(*list, QStringList{"gpt-5", "gpt-5-mini", "o4-mini"});
        ok &= gallery::waitUntil([page] { return !page->controller().isTesting(); });
        ok &= savePage(page, folder, QStringLiteral("settings-ai-openai-tested"));
    }
    {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAiProviderID(QStringLiteral("openai"));
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        page->baseURLField()->setText(QStringLiteral("http://models.example.com/v1"));
        page->controller().commitBaseURL(page->baseURLField()->text());
        ok &= savePage(page, folder, QStringLiteral("settings-ai-openai-refused-address"));
    }
    {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAiProviderID(QStringLiteral("gemini"));
        port.keyring.insert(KeychainStore::Key::geminiAPIKey, QStringLiteral("AIzaSyExample"));
        port.provider = std::make_shared<ScriptedProvider>(QStringLiteral("gemini"));
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        page->controller().testConnection();
        ScriptedProvider::fail(*port.provider->tests[0],
                               QStringLiteral("Gemini refused the key (HTTP 400): API key not "
                                              "valid. Please pass a valid API key."));
        ok &= gallery::waitUntil([page] { return !page->controller().isTesting(); });
        ok &= savePage(page, folder, QStringLiteral("settings-ai-gemini-failed"));
    }
    {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAiProviderID(QStringLiteral("chatgpt"));
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        ok &= savePage(page, folder, QStringLiteral("settings-ai-chatgpt-signed-out"));
    }
    {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAiProviderID(QStringLiteral("chatgpt"));
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        page->controller().signIn();
        ok &= savePage(page, folder, QStringLiteral("settings-ai-chatgpt-waiting"));
    }
    {
        AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAiProviderID(QStringLiteral("chatgpt"));
        ChatGPTTokens tokens;
        tokens.accessToken = QStringLiteral("a");
        tokens.refreshToken = QStringLiteral("r");
        tokens.expiresAt = QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC);
        tokens.email = QStringLiteral("alice@example.com");
        port.keyring.insert(KeychainStore::Key::chatgptTokens, QString::fromUtf8(tokens.toJson()));
        auto *page = new AISettingsView(port, model.settings, model.problems);
        ok &= settled(*page);
        ok &= savePage(page, folder, QStringLiteral("settings-ai-chatgpt-signed-in"));
    }
    return ok;
}

const gallery::Page agent("settings-ai-agent", renderAgent);
const gallery::Page hosted("settings-ai-hosted", renderHosted);

} // namespace

// The setup window's steps: the fix hand-off on both paths, the agent
// picker while scanning, with mixed agents and with none, the agent setup
// guide, the project step and the permissions step.

#include "GalleryPages.h"
#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/permissions/PermissionProbe.h"
#include "app/permissions/PermissionsController.h"
#include "app/ports/ModelSetupPort.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/SourcesOverModel.h"
#include "ui/setup/AgentPickerStepView.h"
#include "ui/setup/AgentSetupGuideView.h"
#include "ui/setup/FixHandoffStepView.h"
#include "ui/setup/ProjectStepView.h"
#include "ui/setup/SetupWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QLineEdit>
#include <QPromise>
#include <QTemporaryDir>

#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace tollix {

namespace {

class GalleryPermissions final : public PermissionProbe
{
public:
    bool isGranted(PermissionKind kind) const override
    {
        return granted.value(kind) && unavailableReason(kind).isEmpty();
    }
    bool wasAsked(PermissionKind) const override { return true; }
    bool isWaylandSession() const override { return wayland; }
    QString unavailableReason(PermissionKind kind) const override
    {
        return wayland ? SystemPermissionProbe::waylandReason(kind) : QString();
    }
    QString hotKeyUnavailableReason() const override
    {
        return wayland
                   ? SystemPermissionProbe::waylandHotKeyReason(QStringLiteral("/usr/bin/tollix"))
                   : QString();
    }
    QHash<PermissionKind, bool> granted;
    bool wayland = false;
};

// Time that never moves: the permissions step's refresh stays armed.
class StillTimers final : public platform::TimerSource
{
public:
    std::shared_ptr<platform::ScheduledCall> schedule(double, std::function<void()>) override
    {
        return nullptr;
    }
};

void settle(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QCoro::Task<std::optional<QString>> never(QFuture<std::optional<QString>> future)
{
    const std::optional<QString> problem = co_await future;
    co_return problem;
}

QList<AgentCLI> someFound()
{
    QList<AgentCLI> agents = AgentCLI::catalog();
    for (AgentCLI &agent : agents) {
        if (agent.id == u"claude" || agent.id == u"codex" || agent.id == u"kiro" ||
            agent.id == u"opencode" || agent.id == u"amp")
            agent.path = QStringLiteral("/usr/local/bin/") + agent.commands.first();
    }
    return agents;
}

// Checks answer at once, codex and kiro with a problem; with held, they wait
// for it instead.
AgentPicker::Services agents(QList<AgentCLI> found,
                             std::optional<QFuture<std::optional<QString>>> held = std::nullopt)
{
    AgentPicker::Services services;
    services.scan = [found] { return found; };
    services.check = [held](AgentCLI agent,
                            CancellationToken) -> QCoro::Task<std::optional<QString>> {
        if (held)
            return never(*held);
        std::optional<QString> problem;
        if (agent.id == u"codex")
            problem = QStringLiteral("Codex is not signed in. In a terminal, run `codex login`, "
                                     "then check again.");
        if (agent.id == u"kiro")
            problem = QStringLiteral("Tollix doesn't know how to run Kiro without a terminal yet.");
        QPromise<std::optional<QString>> ready;
        ready.start();
        ready.addResult(problem);
        ready.finish();
        return never(ready.future());
    };
    return services;
}

bool renderOnboarding(const QString &folder)
{
    QTemporaryDir library;
    LibraryStore store(library.path());
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    GalleryPermissions permissions;
    permissions.granted[PermissionKind::inputMonitoring] = true;
    permissions.granted[PermissionKind::microphone] = true;
    AppModel::Services services;
    services.permissions = &permissions;
    AppModel model(settings, store, services, false);
    ModelSetupPort port(model);
    StillTimers timers;
    bool ok = true;

    SetupWindow::Environment environment;
    environment.timers = &timers;
    environment.copyText = [](const QString &) {};
    environment.connectAmp = [](std::function<void()> done) { done(); };
    environment.openUrl = [](const QUrl &) {};
    environment.agents = agents(someFound());

    const auto window = [&](OnboardingStep step, const QString &name,
                            const std::function<void(SetupWindow &)> &prepare) {
        SetupWindow setup(test::setupOver(model, port), environment);
        setup.restart();
        setup.showStep(step);
        if (prepare)
            prepare(setup);
        ok &= gallery::save(setup, folder, name);
    };

    // Fix hand-off: nothing connected; the Orb connected with a repository;
    // the local path after copying.
    window(OnboardingStep::fixHandoff, QStringLiteral("onboarding-fix-handoff"), {});
    settings.setAmpCLIPath(QStringLiteral("/usr/local/bin/amp"));
    window(OnboardingStep::fixHandoff, QStringLiteral("onboarding-fix-handoff-orb"),
           [](SetupWindow &setup) {
               auto *view = qobject_cast<FixHandoffStepView *>(setup.stepView());
               view->step().refreshAmpConnection();
               view->step().setRepository(QStringLiteral("acme/storefront"));
           });
    window(OnboardingStep::fixHandoff, QStringLiteral("onboarding-fix-handoff-local"),
           [](SetupWindow &setup) {
               auto *view = qobject_cast<FixHandoffStepView *>(setup.stepView());
               view->step().setPath(OnboardingFixPath::local);
               view->step().copySetupInstructions();
           });
    settings.setAmpCLIPath({});

    // The agent picker: scanning, checks running, mixed results, nothing found.
    const auto picker = [&](const QString &name, AgentPicker::Services pickerServices, bool scan,
                            bool settleChecks) {
        SetupWindow::Environment pickerEnvironment = environment;
        pickerEnvironment.agents = std::move(pickerServices);
        SetupWindow setup(test::setupOver(model, port), pickerEnvironment);
        setup.restart();
        setup.showStep(OnboardingStep::agent);
        auto *view = qobject_cast<AgentPickerStepView *>(setup.stepView());
        if (scan) {
            view->picker().refresh();
            settle([&] { return !view->picker().scanning(); });
            if (settleChecks)
                settle([&] { return view->picker().checkingAgentIDs().isEmpty(); });
        }
        ok &= gallery::save(setup, folder, name);
    };
    QPromise<std::optional<QString>> held;
    held.start();
    picker(QStringLiteral("onboarding-agents-scanning"), agents(someFound(), held.future()), false,
           false);
    picker(QStringLiteral("onboarding-agents-checking"), agents(someFound(), held.future()), true,
           false);
    // The held checks end now; their pickers are gone.
    held.addResult(std::nullopt);
    held.finish();
    QCoreApplication::processEvents();
    picker(QStringLiteral("onboarding-agents"), agents(someFound()), true, true);
    picker(QStringLiteral("onboarding-agents-none-found"), agents(AgentCLI::catalog()), true, true);
    AgentPicker::Services failing = agents(AgentCLI::catalog());
    failing.scan = []() -> QList<AgentCLI> {
        throw std::runtime_error("Couldn't read /home/dana/.local/bin: Permission denied");
    };
    picker(QStringLiteral("onboarding-agents-scan-failed"), failing, true, true);

    // The setup guide for an agent that needs signing in, and one missing.
    AgentCLI codex = *AgentCLI::find(u"codex");
    codex.path = QStringLiteral("/usr/local/bin/codex");
    const auto guide = [&](AgentGuidance guidance, const QString &name, bool copy) {
        auto *model = new AgentSetupGuide(std::move(guidance), [](const QString &) {});
        AgentSetupGuideView view(model, {});
        if (copy)
            model->copyCommand();
        ok &= gallery::save(view, folder, name);
    };
    guide({codex, QStringLiteral("Codex is not signed in. In a terminal, run `codex login`, then "
                                 "check again.")},
          QStringLiteral("onboarding-agent-guide-setup"), true);
    guide({*AgentCLI::find(u"claude"), std::nullopt},
          QStringLiteral("onboarding-agent-guide-install"), false);
    // Its maker ships downloads only: the sign-in command alone.
    guide({*AgentCLI::find(u"antigravity"), std::nullopt},
          QStringLiteral("onboarding-agent-guide-install-download"), false);

    // The project step: empty, typed, matching an existing project, and
    // after choosing the Orb.
    window(OnboardingStep::project, QStringLiteral("onboarding-project"), {});
    window(OnboardingStep::project, QStringLiteral("onboarding-project-typed"),
           [](SetupWindow &setup) {
               auto *view = qobject_cast<ProjectStepView *>(setup.stepView());
               view->step().setName(QStringLiteral("Checkout QA"));
           });
    Project existing;
    existing.id = QUuid::createUuid();
    existing.name = QStringLiteral("Checkout QA");
    model.library().setProjects({existing});
    window(OnboardingStep::project, QStringLiteral("onboarding-project-existing"),
           [](SetupWindow &setup) {
               auto *view = qobject_cast<ProjectStepView *>(setup.stepView());
               view->step().setName(QStringLiteral("checkout qa"));
           });
    model.library().setProjects({});
    {
        SetupWindow setup(test::setupOver(model, port), environment);
        setup.restart();
        setup.flow()->chooseRemote({QStringLiteral("acme/storefront")});
        auto *view = qobject_cast<ProjectStepView *>(setup.stepView());
        view->step().appear();
        ok &= gallery::save(setup, folder, QStringLiteral("onboarding-project-orb"));
    }

    // Permissions: the screen missing, then everything working.
    model.permissions().refreshPermissions();
    window(OnboardingStep::permissions, QStringLiteral("onboarding-permissions"), {});
    for (PermissionKind kind : allPermissionKinds())
        permissions.granted[kind] = true;
    model.permissions().refreshPermissions();
    window(OnboardingStep::permissions, QStringLiteral("onboarding-permissions-granted"), {});
    // A Wayland session: what X11 cannot do there says why.
    permissions.wayland = true;
    model.permissions().refreshPermissions();
    window(OnboardingStep::permissions, QStringLiteral("onboarding-permissions-wayland"), {});
    permissions.wayland = false;
    model.permissions().refreshPermissions();
    settings.setOnboardingAtPermissions(false);
    return ok;
}

} // namespace

const gallery::Page onboardingPage("onboarding", renderOnboarding);

} // namespace tollix

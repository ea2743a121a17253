#include "ui/settings/AmpConnectSheetController.h"

#include "ai/AgentCLIScanner.h"
#include "app/library/CaptureLibrary.h"
#include "handoff/LineProcessRunner.h"
#include "storage/AppSettings.h"
#include "trackers/model/TrackerError.h"

#include <QDir>
#include <QPointer>

namespace tollix {

namespace {

QCoro::Task<void> runCheck(QPointer<AmpConnectSheetController> sheet,
                           AmpConnectSheetController::Detector detect,
                           std::function<void(std::optional<AmpInstallation>, QString)> finish)
{
    std::optional<AmpInstallation> found;
    QString problem;
    try {
        found = co_await detect();
    } catch (const TrackerError &error) {
        problem = error.description();
    } catch (const std::exception &error) {
        problem = QString::fromUtf8(error.what());
    }
    if (sheet)
        finish(std::move(found), problem);
}

} // namespace

AmpConnectSheetController::AmpConnectSheetController(AppSettings &settings, CaptureLibrary &library,
                                                     Detector detect, bool showsProjectFields,
                                                     QObject *parent)
    : QObject(parent), m_settings(settings), m_library(library), m_detect(std::move(detect)),
      m_showsProjectFields(showsProjectFields)
{
    connect(&library, &CaptureLibrary::projectsChanged, this, &AmpConnectSheetController::changed);
    connect(&settings, &AppSettings::ampCLIPathChanged, this, &AmpConnectSheetController::changed);
}

QCoro::Task<AmpInstallation> AmpConnectSheetController::detectOnThisComputer()
{
    AmpOrbRunner runner;
    // Always searched for: the stored path is what is being replaced.
    runner.locate = [] {
        return AmpInstallation::locate(std::nullopt, AgentCLIScanner::searchPath(),
                                       QDir::homePath());
    };
    runner.runner = std::make_shared<LineProcessRunner>();
    runner.baseEnvironment = [] { return AmpOrbRunner::defaultBaseEnvironment(); };
    co_return co_await AmpInstallation::detect(std::move(runner),
                                               AmpInstallation::defaultInstallScript);
}

QString AmpConnectSheetController::notFoundText() const
{
    return m_problem.value_or(QStringLiteral("Not found — install it with curl -fsSL ") +
                              AmpInstallation::defaultInstallScript + QStringLiteral(" | bash"));
}

bool AmpConnectSheetController::isConnected() const
{
    return !m_settings.ampCLIPath().isEmpty();
}

QString AmpConnectSheetController::title() const
{
    return isConnected() ? QStringLiteral("AmpCode Orbs") : QStringLiteral("Connect AmpCode Orbs");
}

std::optional<QString> AmpConnectSheetController::projectName() const
{
    if (!m_projectID)
        return std::nullopt;
    const auto project = m_library.projectWithID(*m_projectID);
    if (!project)
        return std::nullopt;
    return project->name;
}

void AmpConnectSheetController::appeared()
{
    loadProject();
    check();
}

void AmpConnectSheetController::loadProject()
{
    if (!m_showsProjectFields)
        return;
    const auto project = m_library.activeProject();
    if (!project)
        return;
    m_projectID = project->id;
    m_repository = project->ampProject;
    m_orbSize = fromText<AmpOrbSize>(project->ampOrbSize).value_or(AmpOrbSize::medium);
    emit changed();
}

void AmpConnectSheetController::check()
{
    m_checking = true;
    m_problem.reset();
    emit changed();
    // A later check replaces the outcome of an earlier one still running.
    const quint64 number = ++m_check;
    QPointer<AmpConnectSheetController> self(this);
    runCheck(self, m_detect, [self, number](std::optional<AmpInstallation> found, QString problem) {
        if (!self || number != self->m_check)
            return;
        self->m_installation = std::move(found);
        if (!self->m_installation)
            self->m_problem = problem;
        self->m_checking = false;
        emit self->changed();
    });
}

void AmpConnectSheetController::save()
{
    if (!m_installation)
        return;
    m_settings.setAmpCLIPath(m_installation->executable);
    if (m_projectID) {
        const QString repository = m_repository.trimmed();
        const QString size = toText(m_orbSize);
        m_library.editProject(*m_projectID, [&](Project &project) {
            project.ampProject = repository;
            project.ampOrbSize = size;
        });
    }
    emit done();
}

void AmpConnectSheetController::disconnectAmp()
{
    m_settings.setAmpCLIPath(QString());
    emit done();
}

void AmpConnectSheetController::cancel()
{
    emit done();
}

QString AmpConnectSheetController::subtitle()
{
    return QStringLiteral("Fixes run in Amp's cloud through the amp CLI on this computer, with the "
                          "account it already uses.");
}

} // namespace tollix

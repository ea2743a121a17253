#include "ui/setup/FixHandoffStep.h"

#include "handoff/AmpOrbRunner.h"
#include "handoff/MCPPrompts.h"
#include "storage/AppSettings.h"
#include "trackers/model/TrackerError.h"

#include <QPointer>

namespace tollix {

FixHandoffStep::FixHandoffStep(AppSettings &settings, Callbacks callbacks, Hooks hooks,
                               QObject *parent)
    : QObject(parent), m_settings(settings), m_callbacks(std::move(callbacks)),
      m_hooks(std::move(hooks))
{}

QString FixHandoffStep::trimmedRepository(const QString &repository)
{
    qsizetype start = 0;
    qsizetype end = repository.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(repository.at(start)))
        ++start;
    while (end > start && blank(repository.at(end - 1)))
        --end;
    return repository.mid(start, end - start);
}

bool FixHandoffStep::isValidRepository(const QString &repository)
{
    try {
        AmpOrbRunner::validateProject(repository);
        return true;
    } catch (const TrackerError &) {
        return false;
    }
}

bool FixHandoffStep::canContinue() const
{
    if (m_path == OnboardingFixPath::local)
        return m_copied;
    return showsRepositoryCard() && isValidRepository(m_repository);
}

QString FixHandoffStep::continueTitle() const
{
    if (m_path == OnboardingFixPath::local)
        return m_copied ? QStringLiteral("Choose analysis agent")
                        : QStringLiteral("Copy instructions to continue");
    if (!showsRepositoryCard())
        return QStringLiteral("Choose an agent to continue");
    return isValidRepository(m_repository)
               ? QStringLiteral("Continue to project")
               : QStringLiteral("Enter the AmpCode project to continue");
}

QString FixHandoffStep::ampStatusLine() const
{
    return m_ampConnected ? QStringLiteral("Connected · runs through the amp CLI")
                          : QStringLiteral("Uses the amp CLI on this computer");
}

void FixHandoffStep::setPath(OnboardingFixPath path)
{
    if (m_path == path)
        return;
    m_path = path;
    emit changed();
}

void FixHandoffStep::setRepository(const QString &repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    emit changed();
}

void FixHandoffStep::refreshAmpConnection()
{
    m_ampConnected = !m_settings.ampCLIPath().isEmpty();
    m_ampSelected = m_ampConnected;
    emit changed();
}

void FixHandoffStep::selectAmpAgent()
{
    if (m_ampConnected) {
        m_ampSelected = true;
        emit changed();
        return;
    }
    if (m_connecting || !m_hooks.connectAmp)
        return;
    m_connecting = true;
    emit changed();
    QPointer<FixHandoffStep> self(this);
    m_hooks.connectAmp([self] {
        if (!self)
            return;
        self->m_connecting = false;
        self->refreshAmpConnection();
    });
}

void FixHandoffStep::copySetupInstructions()
{
    const QString text = MCPPrompts::setupInstructions(int(m_settings.mcpPort()));
    if (m_hooks.copyText)
        m_hooks.copyText(text);
    m_copied = true;
    emit changed();
}

void FixHandoffStep::handleContinue()
{
    if (m_path == OnboardingFixPath::local) {
        if (m_callbacks.onLocal)
            m_callbacks.onLocal();
        return;
    }
    if (m_callbacks.onRemote)
        m_callbacks.onRemote(RemoteFixChoice{trimmedRepository(m_repository)});
}

void FixHandoffStep::skip()
{
    if (m_callbacks.onSkip)
        m_callbacks.onSkip();
}

} // namespace tollix

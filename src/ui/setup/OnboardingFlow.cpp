#include "ui/setup/OnboardingFlow.h"

#include "storage/AppSettings.h"

namespace tollix {

OnboardingFlow::OnboardingFlow(AppSettings &settings, OnboardingStep initialStep, QObject *parent)
    : QObject(parent), m_settings(settings), m_initialStep(initialStep), m_step(initialStep)
{
    if (m_step == OnboardingStep::permissions)
        m_settings.setOnboardingAtPermissions(true);
}

OnboardingStep OnboardingFlow::openingStep(const AppSettings &settings)
{
    return settings.onboardingAtPermissions() ? OnboardingStep::permissions
                                              : OnboardingStep::fixHandoff;
}

OnboardingStep OnboardingFlow::stepForIndex(const QVariant &index)
{
    const QMetaType::Type type = static_cast<QMetaType::Type>(index.typeId());
    const bool integer = type == QMetaType::Int || type == QMetaType::LongLong ||
                         type == QMetaType::UInt || type == QMetaType::ULongLong ||
                         type == QMetaType::Short || type == QMetaType::UShort;
    if (!integer)
        return OnboardingStep::fixHandoff;
    const qint64 value = index.toLongLong();
    if (value >= 1 && value <= 4)
        return static_cast<OnboardingStep>(value);
    return OnboardingStep::fixHandoff;
}

std::optional<int> OnboardingFlow::contentHeight(OnboardingStep step)
{
    if (step == OnboardingStep::permissions)
        return std::nullopt;
    return 518;
}

void OnboardingFlow::setInitialStep(OnboardingStep step)
{
    if (step == m_initialStep)
        return;
    m_initialStep = step;
    m_history.clear();
    setStep(step);
}

std::optional<OnboardingStep> OnboardingFlow::previousStep() const
{
    if (!m_history.isEmpty())
        return m_history.last();
    switch (m_step) {
    case OnboardingStep::fixHandoff:
        return std::nullopt;
    case OnboardingStep::agent:
        return OnboardingStep::fixHandoff;
    case OnboardingStep::project:
        return OnboardingStep::agent;
    case OnboardingStep::permissions:
        return OnboardingStep::project;
    }
    return std::nullopt;
}

bool OnboardingFlow::showsBack() const
{
    return m_step != OnboardingStep::fixHandoff && previousStep().has_value();
}

void OnboardingFlow::goBack()
{
    const std::optional<OnboardingStep> target = previousStep();
    if (!target)
        return;
    if (!m_history.isEmpty())
        m_history.removeLast();
    setStep(*target);
}

void OnboardingFlow::chooseRemote(const RemoteFixChoice &choice)
{
    m_remoteFix = choice;
    go(OnboardingStep::project);
}

void OnboardingFlow::chooseLocal()
{
    m_remoteFix.reset();
    go(OnboardingStep::agent);
}

void OnboardingFlow::skipFixHandoff()
{
    m_remoteFix.reset();
    go(OnboardingStep::project);
}

void OnboardingFlow::agentChosen()
{
    go(OnboardingStep::project);
}

void OnboardingFlow::agentSkipped()
{
    go(OnboardingStep::project);
}

void OnboardingFlow::projectDone()
{
    go(OnboardingStep::permissions);
}

void OnboardingFlow::finish()
{
    m_settings.setHasCompletedOnboarding(true);
    m_settings.setOnboardingAtPermissions(false);
    m_finished = true;
    emit finished();
}

void OnboardingFlow::go(OnboardingStep target)
{
    m_history.append(m_step);
    setStep(target);
}

void OnboardingFlow::setStep(OnboardingStep step)
{
    // Every arrival at the permissions step counts, also a repeated one.
    if (step == OnboardingStep::permissions)
        m_settings.setOnboardingAtPermissions(true);
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged(step);
}

} // namespace tollix

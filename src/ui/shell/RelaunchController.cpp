#include "ui/shell/RelaunchController.h"

#include "model/AppLog.h"
#include "ui/shell/TollixApplication.h"

#include <QUrl>

namespace tollix {

RelaunchController::RelaunchController(Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks))
{}

bool RelaunchController::carriesCommand(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String(TollixApplication::markArgument) ||
            argument == QLatin1String(TollixApplication::toolWheelArgument))
            return true;
        if (QUrl(argument).scheme() == QStringLiteral("tollix"))
            return true;
    }
    return false;
}

void RelaunchController::handOverReceived(const QStringList &arguments)
{
    AppLog::app().info(QStringLiteral("A second start handed over %1 arguments"), arguments.size());
    const bool command = carriesCommand(arguments);
    // A shortcut's command only does what it asks; a sign-in's link finds
    // its sign-in where it waits.
    if (!command) {
        if (m_hooks.revealCaptureBar)
            m_hooks.revealCaptureBar();
        const bool setup = m_hooks.setupUnfinished && m_hooks.setupUnfinished();
        const std::function<void()> &show =
            setup ? m_hooks.showSetupWindow : m_hooks.showBugsWindow;
        if (show)
            show();
    }
    if (m_hooks.openArguments)
        m_hooks.openArguments(arguments);
}

} // namespace tollix

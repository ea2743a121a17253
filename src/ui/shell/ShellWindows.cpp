#include "ui/shell/ShellWindows.h"

#include "model/AppLog.h"
#include "ui/kit/WindowPlacement.h"

#include <QTimer>

namespace tollix {

ShellWindows::ShellWindows(QObject *parent) : QObject(parent) {}

ShellWindows::~ShellWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

void ShellWindows::registerWindow(const QString &id, Factory factory)
{
    m_factories.insert(id, std::move(factory));
}

QWidget *ShellWindows::window(const QString &id)
{
    if (QWidget *existing = m_windows.value(id))
        return existing;
    const Factory factory = m_factories.value(id);
    if (!factory)
        return nullptr;
    QWidget *made = factory();
    if (made)
        m_windows.insert(id, made);
    return made;
}

bool ShellWindows::show(const QString &id)
{
    QWidget *shown = window(id);
    if (!shown) {
        AppLog::app().error(QStringLiteral("No %1 window to open"), logPublic(id));
        return false;
    }
    WindowPlacement::showOnPointerScreen(shown);
    return true;
}

void ShellWindows::showSetupWindow(OnboardingStep step)
{
    if (!window(QStringLiteral("setup"))) {
        AppLog::app().error(
            QStringLiteral("showSetupWindow: no setup window and no Window menu item for it"));
        return;
    }
    show(QStringLiteral("setup"));
    QPointer<ShellWindows> self(this);
    QTimer::singleShot(0, this, [self, step] {
        if (self)
            emit self->onboardingStepRequested(step);
    });
}

void ShellWindows::showProjectWindow(std::optional<ProjectSection> section)
{
    if (!show(QStringLiteral("project")))
        return;
    emit projectSectionRequested(section);
}

void ShellWindows::showQuickWindow(const QUuid &id, qint64 number, double bufferSeconds)
{
    if (m_panels.showQuickWindow)
        m_panels.showQuickWindow(id, number, bufferSeconds);
}

void ShellWindows::sendQuickWindow(const QUuid &bugID)
{
    if (m_panels.sendQuickWindow)
        m_panels.sendQuickWindow(bugID);
}

QuickCaptureState *ShellWindows::openQuickCapture() const
{
    return m_panels.openQuickCapture ? m_panels.openQuickCapture() : nullptr;
}

void ShellWindows::openMarkupStrip(const QRect &keyRect, const QRect &windowFrame)
{
    if (m_panels.openMarkupStrip)
        m_panels.openMarkupStrip(keyRect, windowFrame);
}

bool ShellWindows::revealInLatest(const CaptureSummary &capture)
{
    if (!m_panels.revealInLatest)
        return false;
    m_panels.revealInLatest(capture);
    return true;
}

} // namespace tollix

#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "app/HotKeyRegistry.h"
#include "app/MarkupController.h"
#include "app/MarkingController.h"
#include "app/PermissionProbe.h"
#include "app/ProblemsController.h"
#include "app/Toast.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"

namespace tollix {

namespace {

using Slot = HotKeyManager::Slot;

FixableProblem hotKeyRefused(const HotKeyCombo &combo)
{
    FixableProblem problem;
    problem.key = FixableProblem::Key::hotKey;
    problem.title = QStringLiteral("Shortcut ") + AppModel::hotKeyLabel(combo) +
                    QStringLiteral(" is not available");
    problem.message = QStringLiteral("The system refused to register it — another app probably "
                                     "owns that combination. Pick a different shortcut under "
                                     "Shortcuts.");
    problem.place = FixableProblem::ProjectPlace{ProjectSection::shortcuts, std::nullopt};
    problem.symbol = QStringLiteral("keyboard");
    return problem;
}

} // namespace

void AppModel::refreshPermissions()
{
    if (!m_services.permissions)
        return;
    for (PermissionKind kind : allPermissionKinds()) {
        const bool granted = m_services.permissions->isGranted(kind);
        const bool asked = m_services.permissions->wasAsked(kind);
        if (!m_permissionStatus.contains(kind) || m_permissionStatus.value(kind) != granted) {
            m_permissionStatus.insert(kind, granted);
            emit permissionStatusChanged();
        }
        if (!m_permissionAsked.contains(kind) || m_permissionAsked.value(kind) != asked) {
            m_permissionAsked.insert(kind, asked);
            emit permissionAskedChanged();
        }
    }
}

bool AppModel::registerCaptureSlot(const HotKeyCombo &combo)
{
    if (!m_services.hotKeys)
        return false;
    QPointer<AppModel> model(this);
    return m_services.hotKeys->registerHotKey(combo, Slot::capture, [model] {
        if (model)
            model->captureHotKeyHandler();
    });
}

void AppModel::registerCaptureHotKey()
{
    const HotKeyCombo combo = m_settings.hotKey();
    if (registerCaptureSlot(combo))
        fixableProblems().clearProblem(FixableProblem::Key::hotKey);
    else if (m_services.hotKeys)
        fixableProblems().reportProblem(hotKeyRefused(combo), true, 10);
    registerToolWheelHotKey();
}

bool AppModel::registerToolWheelSlot(const HotKeyCombo &combo)
{
    if (!m_services.hotKeys)
        return false;
    QPointer<AppModel> model(this);
    return m_services.hotKeys->registerHotKey(combo, Slot::toolWheel, [model] {
        if (model)
            model->handleToolWheelHotKey();
    });
}

void AppModel::registerToolWheelHotKey()
{
    const HotKeyCombo combo = m_settings.toolWheelHotKey();
    if (m_services.hotKeys && !registerToolWheelSlot(combo))
        AppLog::app().error(QStringLiteral("Tool wheel shortcut %1 is taken by another app"),
                            logPublic(hotKeyLabel(combo)));
}

void AppModel::setCaptureHotKey(const HotKeyCombo &combo)
{
    const HotKeyCombo previous = m_settings.hotKey();
    m_settings.setHotKey(combo);
    if (registerCaptureSlot(combo)) {
        fixableProblems().clearProblem(FixableProblem::Key::hotKey);
        return;
    }
    m_settings.setHotKey(previous);
    registerCaptureSlot(previous);
    fixableProblems().reportProblem(hotKeyRefused(combo), true, 10);
}

void AppModel::setToolWheelHotKey(const HotKeyCombo &combo)
{
    const HotKeyCombo previous = m_settings.toolWheelHotKey();
    m_settings.setToolWheelHotKey(combo);
    if (!m_services.hotKeys || registerToolWheelSlot(combo))
        return;
    m_settings.setToolWheelHotKey(previous);
    registerToolWheelHotKey();
}

void AppModel::captureHotKeyHandler()
{
    m_marking->markBug(MarkRequest{});
}

void AppModel::handleToolWheelHotKey()
{
    if (m_services.toolWheel && m_services.toolWheel->isOpen())
        m_services.toolWheel->close();
    else
        m_markup->showToolWheel();
}

} // namespace tollix

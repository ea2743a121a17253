#include "app/hotkeys/HotKeysController.h"

#include "app/AppWindows.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/problems/ProblemsController.h"
#include "input/KeyLabels.h"
#include "model/AppLog.h"
#include "storage/AppSettings.h"

#include <QPointer>

namespace tollix {

namespace {

using Slot = HotKeyManager::Slot;

FixableProblem hotKeyRefused(const HotKeyCombo &combo)
{
    FixableProblem problem;
    problem.key = FixableProblem::Key::hotKey;
    problem.title = QStringLiteral("Shortcut ") + HotKeysController::hotKeyLabel(combo) +
                    QStringLiteral(" is not available");
    problem.message = QStringLiteral("The system refused to register it — another app probably "
                                     "owns that combination. Pick a different shortcut under "
                                     "Shortcuts.");
    problem.place = FixableProblem::ProjectPlace{ProjectSection::shortcuts, std::nullopt};
    problem.symbol = QStringLiteral("keyboard");
    return problem;
}

} // namespace

HotKeysController::HotKeysController(ProblemsController &problems, MarkingController &marking,
                                     MarkupController &markup, AppSettings &settings,
                                     HotKeyRegistry *registry, ToolWheelPanel *toolWheel,
                                     QObject *parent)
    : QObject(parent), m_problems(problems), m_marking(marking), m_markup(markup),
      m_settings(settings), m_registry(registry), m_toolWheel(toolWheel)
{}

HotKeysController::~HotKeysController() = default;

QString HotKeysController::hotKeyLabel(const HotKeyCombo &combo)
{
    return KeyLabels::modifierSymbols(combo.carbonModifiers) + KeyLabels::keyName(combo.keyCode);
}

// A press that comes after the controller went does nothing.
bool HotKeysController::registerCaptureSlot(const HotKeyCombo &combo)
{
    if (!m_registry)
        return false;
    QPointer<HotKeysController> self(this);
    return m_registry->registerHotKey(combo, Slot::capture, [self] {
        if (self)
            self->captureHotKeyHandler();
    });
}

void HotKeysController::registerCaptureHotKey()
{
    const HotKeyCombo combo = m_settings.hotKey();
    if (registerCaptureSlot(combo))
        m_problems.clearProblem(FixableProblem::Key::hotKey);
    else if (m_registry)
        m_problems.reportProblem(hotKeyRefused(combo), true, 10);
    registerToolWheelHotKey();
}

bool HotKeysController::registerToolWheelSlot(const HotKeyCombo &combo)
{
    if (!m_registry)
        return false;
    QPointer<HotKeysController> self(this);
    return m_registry->registerHotKey(combo, Slot::toolWheel, [self] {
        if (self)
            self->handleToolWheelHotKey();
    });
}

void HotKeysController::registerToolWheelHotKey()
{
    const HotKeyCombo combo = m_settings.toolWheelHotKey();
    if (m_registry && !registerToolWheelSlot(combo))
        AppLog::app().error(QStringLiteral("Tool wheel shortcut %1 is taken by another app"),
                            logPublic(hotKeyLabel(combo)));
}

void HotKeysController::setCaptureHotKey(const HotKeyCombo &combo)
{
    const HotKeyCombo previous = m_settings.hotKey();
    m_settings.setHotKey(combo);
    if (registerCaptureSlot(combo)) {
        m_problems.clearProblem(FixableProblem::Key::hotKey);
        return;
    }
    m_settings.setHotKey(previous);
    registerCaptureSlot(previous);
    m_problems.reportProblem(hotKeyRefused(combo), true, 10);
}

void HotKeysController::setToolWheelHotKey(const HotKeyCombo &combo)
{
    const HotKeyCombo previous = m_settings.toolWheelHotKey();
    m_settings.setToolWheelHotKey(combo);
    if (!m_registry || registerToolWheelSlot(combo))
        return;
    m_settings.setToolWheelHotKey(previous);
    registerToolWheelHotKey();
}

void HotKeysController::captureHotKeyHandler()
{
    m_marking.markBug(MarkRequest{});
}

void HotKeysController::handleToolWheelHotKey()
{
    if (m_toolWheel && m_toolWheel->isOpen())
        m_toolWheel->close();
    else
        m_markup.showToolWheel();
}

} // namespace tollix

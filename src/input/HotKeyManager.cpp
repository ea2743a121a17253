#include "input/HotKeyManager.h"

#include "input/KeyLabels.h"
#include "model/AppLog.h"
#include "platform/input/GlobalHotKeys.h"

#include <QTimer>

namespace tollix {

HotKeyManager::HotKeyManager() : m_keys(new platform::GlobalHotKeys) {}

// Never called: the manager lives as long as the process.
HotKeyManager::~HotKeyManager() = default;

HotKeyManager &HotKeyManager::shared()
{
    static HotKeyManager *manager = new HotKeyManager;
    return *manager;
}

QList<HotKeyManager::Slot> HotKeyManager::allSlots()
{
    return {Slot::capture, Slot::toolWheel, Slot::microphone};
}

std::optional<HotKeyManager::Slot> HotKeyManager::slotFromRawValue(quint32 rawValue)
{
    for (Slot slot : allSlots()) {
        if (static_cast<quint32>(slot) == rawValue)
            return slot;
    }
    return std::nullopt;
}

QString HotKeyManager::slotName(Slot slot)
{
    switch (slot) {
    case Slot::capture:
        return QStringLiteral("capture");
    case Slot::toolWheel:
        return QStringLiteral("toolWheel");
    case Slot::microphone:
        return QStringLiteral("microphone");
    }
    return {};
}

bool HotKeyManager::registerHotKey(const HotKeyCombo &combo, Slot slot,
                                   std::function<void()> handler)
{
    unregister(slot);
    if (!combo.canBeGlobal()) {
        // A grab takes the key from whichever program has the keyboard: a
        // key without Ctrl, Alt or Super is one those programs use.
        AppLog::app().error(QStringLiteral("Not taking %1 for %2 from every program: a global "
                                           "shortcut needs Ctrl, Alt or Super"),
                            logPublic(combo.label()), logPublic(slotName(slot)));
        return false;
    }
    const quint32 id = static_cast<quint32>(slot);
    m_handlers.insert(id, std::move(handler));
    if (!m_handlerInstalled)
        installPressHandler();

    const int status = m_keys->grab(id, combo.keyCode, combo.carbonModifiers);
    if (status != 0) {
        AppLog::app().error(QStringLiteral("XGrabKey failed for %1: %2"), slotName(slot),
                            qMax(status, 0));
        m_handlers.remove(id);
        return false;
    }
    m_refs.insert(slot, combo);
    AppLog::app().info(QStringLiteral("Global hot key registered (%1): %2"), slotName(slot),
                       KeyLabels::modifierSymbols(combo.carbonModifiers) +
                           KeyLabels::keyName(combo.keyCode));
    return true;
}

void HotKeyManager::unregister(Slot slot)
{
    if (m_refs.remove(slot))
        m_keys->release(static_cast<quint32>(slot));
    m_handlers.remove(static_cast<quint32>(slot));
}

std::optional<HotKeyCombo> HotKeyManager::registered(Slot slot) const
{
    if (const auto found = m_refs.constFind(slot); found != m_refs.constEnd())
        return *found;
    return std::nullopt;
}

void HotKeyManager::installPressHandler()
{
    QObject::connect(m_keys, &platform::GlobalHotKeys::pressed, m_keys,
                     [this](quint32 id) { pressed(id); });
    m_handlerInstalled = true;
}

void HotKeyManager::pressed(quint32 id)
{
    // Looked up when the call runs, so a slot emptied in between calls nothing.
    QTimer::singleShot(0, m_keys, [this, id] {
        const auto handler = m_handlers.value(id);
        if (handler)
            handler();
    });
}

} // namespace tollix

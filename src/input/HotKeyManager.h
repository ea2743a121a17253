#pragma once

#include "model/HotKeyCombo.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

namespace platform {
class GlobalHotKeys;
}

// The application's system-wide key combinations, one per slot: the capture
// hot key, the tool-wheel hot key and the microphone key. A slot's handler
// runs on the main thread, after the press, once per press; releases and
// key repeats are not delivered. One per process, used on the main thread.
class HotKeyManager
{
public:
    enum class Slot : quint32 { capture = 1, toolWheel = 2, microphone = 4 };

    static HotKeyManager &shared();

    static QList<Slot> allSlots();
    // The slot with that hot-key id; none for ids other than 1, 2 and 4.
    static std::optional<Slot> slotFromRawValue(quint32 rawValue);
    static QString slotName(Slot slot);

    // Replaces what the slot held with combo. False, leaving the slot empty,
    // for a combination without Ctrl, Alt or Super (never taken from every
    // program), or when the X server refuses (another client holds the
    // combination, or the keyboard has no such key); the refusal is logged.
    bool registerHotKey(const HotKeyCombo &combo, Slot slot, std::function<void()> handler);
    // Empties the slot; nothing when it is empty.
    void unregister(Slot slot);

    // The combination that the slot holds.
    std::optional<HotKeyCombo> registered(Slot slot) const;

private:
    HotKeyManager();
    ~HotKeyManager();

    void installPressHandler();
    void pressed(quint32 id);

    QHash<Slot, HotKeyCombo> m_refs;
    QHash<quint32, std::function<void()>> m_handlers;
    platform::GlobalHotKeys *m_keys = nullptr;
    bool m_handlerInstalled = false;
};

inline size_t qHash(HotKeyManager::Slot slot, size_t seed = 0)
{
    return ::qHash(static_cast<quint32>(slot), seed);
}

} // namespace tollix

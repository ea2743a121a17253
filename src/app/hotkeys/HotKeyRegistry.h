#pragma once

#include "input/HotKeyManager.h"
#include "model/HotKeyCombo.h"

#include <functional>

namespace tollix {

// The global hot keys as the model uses them: one combination per slot.
class HotKeyRegistry
{
public:
    using Slot = HotKeyManager::Slot;

    virtual ~HotKeyRegistry() = default;
    // Replaces the slot's registration; false when the system refuses the
    // combination (another client holds it), leaving the slot empty.
    virtual bool registerHotKey(const HotKeyCombo &combo, Slot slot,
                                std::function<void()> handler) = 0;
    virtual void unregister(Slot slot) = 0;
};

// The process's X key grabs.
class SystemHotKeys final : public HotKeyRegistry
{
public:
    bool registerHotKey(const HotKeyCombo &combo, Slot slot, std::function<void()> handler) override
    {
        return HotKeyManager::shared().registerHotKey(combo, slot, std::move(handler));
    }
    void unregister(Slot slot) override { HotKeyManager::shared().unregister(slot); }
};

} // namespace tollix

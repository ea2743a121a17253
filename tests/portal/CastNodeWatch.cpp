#include <pipewire/pipewire.h>

#include "portal/CastNodeWatch.h"

#include "portal/PipeWireThread.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

namespace tollix::test {

struct CastNodeWatch::State
{
    PipeWireThread pipeWire{"cast-node-watch", -1};
    pw_registry *registry = nullptr;
    spa_hook registryListener{};
    spa_hook coreListener{};
    int syncSeq = -1;

    // The rest is touched on PipeWire's thread only, but read elsewhere.
    std::atomic<bool> synced{false};
    std::atomic<int> appeared{0};
    std::atomic<int> present{0};
    std::set<uint32_t> streams;

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        const std::lock_guard lock(pipeWire);
        if (registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
    }

    void added(uint32_t id, const char *type, const spa_dict *properties)
    {
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !properties)
            return;
        const char *mediaClass = spa_dict_lookup(properties, PW_KEY_MEDIA_CLASS);
        if (!mediaClass || std::strcmp(mediaClass, "Stream/Output/Video") != 0)
            return;
        streams.insert(id);
        if (synced)
            ++appeared;
        present = int(streams.size());
    }

    void removed(uint32_t id)
    {
        if (streams.erase(id))
            present = int(streams.size());
    }
};

CastNodeWatch::CastNodeWatch() : m_state(new State)
{
    State &state = *m_state;
    const std::lock_guard lock(state.pipeWire);
    static const pw_registry_events registryEvents = [] {
        pw_registry_events handlers{};
        handlers.version = PW_VERSION_REGISTRY_EVENTS;
        handlers.global = [](void *data, uint32_t id, uint32_t, const char *type, uint32_t,
                             const spa_dict *properties) {
            static_cast<State *>(data)->added(id, type, properties);
        };
        handlers.global_remove = [](void *data, uint32_t id) {
            static_cast<State *>(data)->removed(id);
        };
        return handlers;
    }();
    // The answer to a sync after the registry's first listing marks where
    // streams start counting as new.
    static const pw_core_events coreEvents = [] {
        pw_core_events handlers{};
        handlers.version = PW_VERSION_CORE_EVENTS;
        handlers.done = [](void *data, uint32_t id, int seq) {
            auto *state = static_cast<State *>(data);
            if (id == PW_ID_CORE && seq == state->syncSeq)
                state->synced = true;
        };
        return handlers;
    }();
    state.registry = pw_core_get_registry(state.pipeWire.core(), PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(state.registry, &state.registryListener, &registryEvents, &state);
    pw_core_add_listener(state.pipeWire.core(), &state.coreListener, &coreEvents, &state);
    state.syncSeq = pw_core_sync(state.pipeWire.core(), PW_ID_CORE, 0);
}

CastNodeWatch::~CastNodeWatch() = default;

bool CastNodeWatch::isSynced() const
{
    return m_state->synced;
}

int CastNodeWatch::appeared() const
{
    return m_state->appeared;
}

int CastNodeWatch::present() const
{
    return m_state->present;
}

} // namespace tollix::test

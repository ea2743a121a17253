#include <pipewire/pipewire.h>

#include "portal/CastNodeWatch.h"

#include <atomic>
#include <cstring>
#include <set>
#include <stdexcept>

namespace tollix::test {

struct CastNodeWatch::State
{
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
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
        if (loop)
            pw_thread_loop_lock(loop);
        if (registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
        if (core)
            pw_core_disconnect(core);
        if (loop) {
            pw_thread_loop_unlock(loop);
            pw_thread_loop_stop(loop);
        }
        if (context)
            pw_context_destroy(context);
        if (loop)
            pw_thread_loop_destroy(loop);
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
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;

    State &state = *m_state;
    state.loop = pw_thread_loop_new("cast-node-watch", nullptr);
    state.context = pw_context_new(pw_thread_loop_get_loop(state.loop), nullptr, 0);
    if (!state.loop || !state.context || pw_thread_loop_start(state.loop) < 0)
        throw std::runtime_error("PipeWire's loop does not start");

    pw_thread_loop_lock(state.loop);
    state.core = pw_context_connect(state.context, nullptr, 0);
    if (!state.core) {
        pw_thread_loop_unlock(state.loop);
        throw std::runtime_error("the PipeWire server cannot be reached");
    }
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
    state.registry = pw_core_get_registry(state.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(state.registry, &state.registryListener, &registryEvents, &state);
    pw_core_add_listener(state.core, &state.coreListener, &coreEvents, &state);
    state.syncSeq = pw_core_sync(state.core, PW_ID_CORE, 0);
    pw_thread_loop_unlock(state.loop);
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

#include "platform/audio/SoundServerInputs.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <utility>

namespace tollix::platform {

namespace {

constexpr pa_usec_t retryDelay = 3 * PA_USEC_PER_SEC;

} // namespace

// Each runs on the connection's thread with its loop locked.
struct SoundServerCalls
{
    static void contextChanged(pa_context *context, void *userdata)
    {
        auto *self = static_cast<SoundServerInputs *>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            pa_context_set_subscribe_callback(context, &SoundServerCalls::serverChanged, self);
            const auto mask =
                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation *subscribing = pa_context_subscribe(context, mask, nullptr, nullptr))
                pa_operation_unref(subscribing);
            self->listAgain();
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The connection is replaced when the retry is due, never
            // inside its own callback.
            self->publish({});
            self->retryLater();
            break;
        default:
            break;
        }
    }

    static void serverChanged(pa_context *, pa_subscription_event_type_t, uint32_t, void *userdata)
    {
        // A source came, went or changed, or the default did: the listing is
        // read again whole and announced only when it differs.
        static_cast<SoundServerInputs *>(userdata)->listAgain();
    }

    static void serverRead(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<SoundServerInputs *>(userdata);
        if (info && info->default_source_name)
            self->m_reading.defaultName = QByteArray(info->default_source_name);
    }

    static void sourceRead(pa_context *, const pa_source_info *info, int end, void *userdata)
    {
        auto *self = static_cast<SoundServerInputs *>(userdata);
        if (end == 0) {
            if (info && info->name && info->monitor_of_sink == PA_INVALID_INDEX) {
                const QByteArray name(info->name);
                self->m_reading.inputs.append(
                    {name,
                     info->description ? QString::fromUtf8(info->description)
                                       : QString::fromUtf8(name),
                     int(info->sample_spec.rate), int(info->sample_spec.channels)});
            }
            return;
        }
        // Listings are answered in the order they were asked for; only the
        // newest one counts, and only when it was read to its end.
        SoundServerInputs::Listing read = std::exchange(self->m_reading, {});
        if (++self->m_listingsAnswered != self->m_listingsAsked)
            return;
        if (end > 0)
            self->publish(std::move(read));
        else
            self->markAnswered();
    }

    static void retryDue(pa_mainloop_api *api, pa_time_event *event, const struct timeval *,
                         void *userdata)
    {
        auto *self = static_cast<SoundServerInputs *>(userdata);
        api->time_free(event);
        self->m_retry = nullptr;
        self->dropConnection();
        self->connectToServer();
    }
};

std::optional<SoundServerInputs::Input> SoundServerInputs::Listing::defaultInput() const
{
    if (const auto chosen = input(defaultName))
        return chosen;
    if (inputs.isEmpty())
        return std::nullopt;
    return inputs.first();
}

std::optional<SoundServerInputs::Input>
SoundServerInputs::Listing::input(const QByteArray &name) const
{
    for (const Input &candidate : inputs)
        if (candidate.name == name)
            return candidate;
    return std::nullopt;
}

SoundServerInputs::SoundServerInputs() = default;

SoundServerInputs::~SoundServerInputs()
{
    std::lock_guard start(m_startMutex);
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    dropConnection();
    if (m_retry) {
        m_api->time_free(m_retry);
        m_retry = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

SoundServerInputs &SoundServerInputs::shared()
{
    static SoundServerInputs inputs;
    return inputs;
}

void SoundServerInputs::warmUp()
{
    std::lock_guard start(m_startMutex);
    if (m_loop)
        return;
    pa_threaded_mainloop *loop = pa_threaded_mainloop_new();
    if (!loop) {
        publish({});
        return;
    }
    pa_threaded_mainloop_set_name(loop, "Sound inputs");
    if (pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        publish({});
        return;
    }
    m_loop = loop;
    m_api = pa_threaded_mainloop_get_api(loop);
    pa_threaded_mainloop_lock(m_loop);
    connectToServer();
    pa_threaded_mainloop_unlock(m_loop);
}

SoundServerInputs::Listing SoundServerInputs::listing(std::chrono::milliseconds firstAnswer)
{
    warmUp();
    std::unique_lock lock(m_mutex);
    // A server that never answers holds up only the first caller: the
    // listing comes with inputsChanged whenever it does.
    if (!m_answeredChanged.wait_for(lock, firstAnswer, [this] { return m_answered; }))
        m_answered = true;
    return m_listing;
}

void SoundServerInputs::connectToServer()
{
    m_reading = {};
    m_listingsAsked = m_listingsAnswered = 0;
    m_context = pa_context_new(m_api, "Tollix");
    if (!m_context) {
        publish({});
        retryLater();
        return;
    }
    pa_context_set_state_callback(m_context, &SoundServerCalls::contextChanged, this);
    // A refusal may come at once or through the state callback.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        publish({});
        retryLater();
    }
}

void SoundServerInputs::dropConnection()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void SoundServerInputs::listAgain()
{
    if (!m_context)
        return;
    pa_operation *server =
        pa_context_get_server_info(m_context, &SoundServerCalls::serverRead, this);
    if (server)
        pa_operation_unref(server);
    pa_operation *sources =
        pa_context_get_source_info_list(m_context, &SoundServerCalls::sourceRead, this);
    if (!sources)
        return;
    pa_operation_unref(sources);
    ++m_listingsAsked;
}

void SoundServerInputs::publish(Listing listing)
{
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        changed = listing != m_listing;
        m_listing = std::move(listing);
        m_answered = true;
    }
    m_answeredChanged.notify_all();
    if (changed)
        emit inputsChanged();
}

void SoundServerInputs::markAnswered()
{
    {
        std::lock_guard lock(m_mutex);
        m_answered = true;
    }
    m_answeredChanged.notify_all();
}

void SoundServerInputs::retryLater()
{
    if (m_retry)
        return;
    struct timeval due;
    pa_timeval_add(pa_gettimeofday(&due), retryDelay);
    m_retry = m_api->time_new(m_api, &due, &SoundServerCalls::retryDue, this);
}

} // namespace tollix::platform

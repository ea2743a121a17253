#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

struct pa_context;
struct pa_mainloop_api;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace tollix::platform {

// The sound server's microphones (its sources, less the monitors of its
// outputs) and which of them is its default, kept current from the server's
// change notices over a connection and thread of their own. A connection
// that fails or is lost is tried again every three seconds. Any thread.
//
// The connection is taken down under its loop's lock, so a change notice
// that arrives while the program ends never meets a half-closed connection.
class SoundServerInputs : public QObject
{
    Q_OBJECT

public:
    struct Input
    {
        // The server's source name: stable while the device stays plugged in.
        QByteArray name;
        QString description;
        int sampleRate = 0;
        int channels = 0;

        bool operator==(const Input &) const = default;
    };

    struct Listing
    {
        // In the server's order.
        QList<Input> inputs;
        // The server's default source, which may be no listed input.
        QByteArray defaultName;

        // The server's default input, else the first; none without inputs.
        std::optional<Input> defaultInput() const;
        std::optional<Input> input(const QByteArray &name) const;

        bool operator==(const Listing &) const = default;
    };

    SoundServerInputs();
    ~SoundServerInputs() override;
    SoundServerInputs(const SoundServerInputs &) = delete;
    SoundServerInputs &operator=(const SoundServerInputs &) = delete;

    // The one the application lists its microphones with, ended when the
    // program ends.
    static SoundServerInputs &shared();

    // Starts connecting in the background, unless started already.
    void warmUp();

    // The inputs as last heard from the server: none while it cannot be
    // reached. Until its first answer (or failure) this waits up to
    // firstAnswer for it; once such a wait has run out, no call waits.
    Listing listing(std::chrono::milliseconds firstAnswer = std::chrono::seconds(2));

signals:
    // The inputs or the default changed, or the server went away or came
    // back. Emitted on the connection's thread, so receivers get it queued.
    void inputsChanged();

private:
    // These run on the connection's thread, or with its loop locked.
    void connectToServer();
    void dropConnection();
    void listAgain();
    void publish(Listing listing);
    void markAnswered();
    void retryLater();
    // The sound server's callbacks.
    friend struct SoundServerCalls;

    // Guards starting and ending the loop.
    std::mutex m_startMutex;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_mainloop_api *m_api = nullptr;

    // Only on the connection's thread or with its loop locked.
    pa_context *m_context = nullptr;
    pa_time_event *m_retry = nullptr;
    Listing m_reading;
    int m_listingsAsked = 0;
    int m_listingsAnswered = 0;

    std::mutex m_mutex;
    std::condition_variable m_answeredChanged;
    bool m_answered = false;
    Listing m_listing;
};

} // namespace tollix::platform

#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <stop_token>

namespace tollix::platform {

// Plays a sound file (a voice note, the narration) on the sound server's
// default output from an offset in seconds, decoding and writing on a
// thread of its own, so nothing waits on the file or the server. Playing
// ends with the sound, when the file cannot be played (logged) or when
// stopped. Made, asked and stopped on one thread.
class SoundFilePlayer
{
public:
    SoundFilePlayer(const QString &path, double offsetSeconds);
    // Stops the sound; never waits for its thread.
    ~SoundFilePlayer();
    SoundFilePlayer(const SoundFilePlayer &) = delete;
    SoundFilePlayer &operator=(const SoundFilePlayer &) = delete;

    bool isPlaying() const;
    void stop();

private:
    std::shared_ptr<std::atomic<bool>> m_playing = std::make_shared<std::atomic<bool>>(true);
    std::stop_source m_stop;
};

} // namespace tollix::platform

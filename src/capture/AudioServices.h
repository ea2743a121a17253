#pragma once

#include "capture/CaptureTimers.h"
#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/clock/Clock.h"
#include "platform/speech/SpeechRecognizer.h"

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

// What narration and voice notes draw on outside themselves: the microphone,
// the recogniser, audio files, the permission check, the dictation terms,
// the pointer, the clock and timers. system() gives the real ones; tests
// replace any of them.
struct AudioServices
{
    platform::Clock *clock = &platform::Clock::system();
    CaptureTimers *timers = &CaptureTimers::system();
    std::function<std::unique_ptr<platform::AudioCapture>()> makeCapture;
    std::function<std::shared_ptr<platform::SpeechRecognizer>()> makeRecognizer;
    // Throws platform::AudioError.
    std::function<std::shared_ptr<platform::AudioFileWriter>(const QString &path,
                                                             platform::AudioFormat format)>
        openFile;
    // The sentence that says why spoken input cannot work, or none. The
    // owner passes the permission check; by default nothing is missing.
    std::function<QCoro::Task<std::optional<QString>>()> missingPermission;
    // The user's dictation terms, read at every recognition start.
    std::function<QStringList()> vocabulary;
    // The pointer in root-window coordinates.
    std::function<std::optional<QPointF>()> pointerLocation;

    static AudioServices system();
    // The folder the audio file at filePath goes into, made when missing; a
    // link there is refused, so a recording never lands outside the library.
    // Throws platform::AudioError.
    static void makeFolderFor(const QString &filePath);
};

} // namespace tollix

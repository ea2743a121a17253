#include "capture/AudioServices.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/SoundServerInputs.h"
#include "platform/files/FolderDescriptor.h"
#include "storage/AppSettings.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tollix {

namespace {

QCoro::Task<std::optional<QString>> nothingMissing()
{
    co_return std::nullopt;
}

// What the recogniser learnt of the user's voice, for the next session to
// start from: losing it costs only that start.
QString keptVoiceFile()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString()
                           : QDir(cache).filePath(QStringLiteral("tollix/speech/voice"));
}

} // namespace

AudioServices AudioServices::system()
{
    // The microphones are listed by the time anything asks for them.
    platform::SoundServerInputs::shared().warmUp();
    AudioServices services;
    services.makeCapture = [] { return platform::makeSystemAudioCapture(); };
    services.makeRecognizer = [] {
        return platform::makeSystemSpeechRecognizer({}, keptVoiceFile());
    };
    services.openFile = [](const QString &path, platform::AudioFormat format) {
        return std::shared_ptr<platform::AudioFileWriter>(platform::openAacFile(path, format));
    };
    services.missingPermission = [] { return nothingMissing(); };
    services.vocabulary = [] { return AppSettings::shared().dictationVocabulary(); };
    services.pointerLocation = []() -> std::optional<QPointF> { return QPointF(QCursor::pos()); };
    return services;
}

void AudioServices::makeFolderFor(const QString &filePath)
{
    QString error;
    if (!platform::FolderDescriptor::openBelow({}, QFileInfo(filePath).absolutePath(), S_IRWXU,
                                               &error)
             .isValid())
        throw platform::AudioError(QStringLiteral("Cannot create %1: %2").arg(filePath, error));
}

} // namespace tollix

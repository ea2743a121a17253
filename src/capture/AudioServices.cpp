#include "capture/AudioServices.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/SoundServerInputs.h"
#include "platform/files/FolderDescriptor.h"
#include "storage/AppSettings.h"

#include <QCursor>
#include <QFileInfo>

#include <sys/stat.h>

namespace tollix {

namespace {

QCoro::Task<std::optional<QString>> nothingMissing()
{
    co_return std::nullopt;
}

} // namespace

AudioServices AudioServices::system()
{
    // The microphones are listed by the time anything asks for them.
    platform::SoundServerInputs::shared().warmUp();
    AudioServices services;
    services.makeCapture = [] { return platform::makeSystemAudioCapture(); };
    services.makeRecognizer = [] { return platform::makeSystemSpeechRecognizer(); };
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

#include "capture/AudioServices.h"

#include "storage/AppSettings.h"

#include <QCursor>

namespace tollix {

namespace {

QCoro::Task<std::optional<QString>> nothingMissing()
{
    co_return std::nullopt;
}

} // namespace

AudioServices AudioServices::system()
{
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

} // namespace tollix

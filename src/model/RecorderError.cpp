#include "model/RecorderError.h"

namespace tollix {

RecorderError::RecorderError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

RecorderError RecorderError::writerSetup(const QString &text)
{
    return {Kind::writerSetup, text};
}

RecorderError RecorderError::streamStopped(const QString &text)
{
    return {Kind::streamStopped, text};
}

RecorderError RecorderError::exportFailed(const QString &text)
{
    return {Kind::exportFailed, text};
}

RecorderError RecorderError::permissionDenied()
{
    return {Kind::permissionDenied, {}};
}

RecorderError RecorderError::noFrames()
{
    return {Kind::noFrames, {}};
}

RecorderError RecorderError::noDisplays()
{
    return {Kind::noDisplays, {}};
}

QString RecorderError::description() const
{
    switch (m_kind) {
    case Kind::writerSetup:
        return QStringLiteral("Recorder setup failed: ") + m_text;
    case Kind::streamStopped:
        return QStringLiteral("Recording stopped: ") + m_text;
    case Kind::exportFailed:
        return QStringLiteral("Could not save the recording: ") + m_text;
    case Kind::permissionDenied:
        return QStringLiteral("Screen Recording permission is required.");
    case Kind::noFrames:
        return QStringLiteral("No video frames were captured for this time range.");
    case Kind::noDisplays:
        return QStringLiteral("No display is available to record right now. If a screen just "
                              "went to sleep or was disconnected, wake or reconnect it and try "
                              "again.");
    }
    return {};
}

} // namespace tollix

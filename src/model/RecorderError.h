#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// A failure of the capture engine: setting up a recording, a stopped
// stream, saving a clip, a missing permission or display, or no footage.
// A QException, so it keeps its type across QFuture boundaries.
class RecorderError : public platform::Error<RecorderError>
{
public:
    enum class Kind {
        writerSetup,
        streamStopped,
        exportFailed,
        permissionDenied,
        noFrames,
        noDisplays,
    };

    static RecorderError writerSetup(const QString &text);
    static RecorderError streamStopped(const QString &text);
    static RecorderError exportFailed(const QString &text);
    static RecorderError permissionDenied();
    static RecorderError noFrames();
    static RecorderError noDisplays();

    Kind kind() const { return m_kind; }
    // The text a case carries; empty for the cases without one.
    const QString &text() const { return m_text; }
    // The user-facing message.
    QString description() const;

    bool operator==(const RecorderError &other) const
    {
        return m_kind == other.m_kind && m_text == other.m_text;
    }

private:
    RecorderError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
};

} // namespace tollix

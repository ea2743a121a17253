#pragma once

// For the display tests' stand-ins of the real application: its start as
// its own main() makes it. Header only, as each stand-in is a program of
// its own.

#include <QApplication>

namespace tollix::test {

// Clips play through the FFmpeg backend unless the environment names
// another; before the QApplication is made.
inline void playClipsThroughFfmpeg()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// The names the application's windows, settings and desktop entry go by.
inline void nameAsTheApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("tollix"));
    app.setOrganizationName(QStringLiteral("tollix"));
    app.setDesktopFileName(QStringLiteral("tollix"));
}

} // namespace tollix::test

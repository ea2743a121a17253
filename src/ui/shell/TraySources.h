#pragma once

namespace tollix {

class ActiveRecording;
class AppSettings;
class CaptureLibrary;
class MarkingController;
class MarkupController;
class RecordingController;
class TrayStatusController;

// What the tray's icon, its menu and the in-application shortcuts show and
// drive; each outlives them.
struct TraySources
{
    CaptureLibrary &library;
    AppSettings &settings;
    const ActiveRecording &activeRecording;
    // The mark pulse the icon shows.
    const TrayStatusController &trayStatus;
    MarkingController &marking;
    RecordingController &recording;
    // The markup tool wheel.
    MarkupController &markup;
};

} // namespace tollix

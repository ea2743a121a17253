#pragma once

#include "model/CaptureSummary.h"
#include "model/HotKeyCombo.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugsPort;
class CaptureLibrary;

// What the Bugs window's toolbar shows for a moment of the model: the
// recording control on the left, the mark button in the middle, the count
// of captures being processed on the right. Also the texts the empty detail
// shares with it.
struct RecordingToolbarState
{
    // The left group: the "Record" button, a progress text, or the
    // recording's dot, name and buffer readout with "Stop".
    enum class Leading { record, starting, recording, stopping };

    Leading leading = Leading::record;
    // "Starting…" or "Stopping…"; empty otherwise.
    QString progressText;
    QString sourceLabel;
    // "buffer 01:12 / 05:00".
    QString bufferReadout;
    // "Mark Bug  Ctrl+Alt+B" (two spaces).
    QString markTitle;
    bool markEnabled = false;
    QString markHelp;
    // "2 in progress"; none when nothing is being processed.
    std::optional<QString> inProgressText;

    bool operator==(const RecordingToolbarState &) const = default;

    static RecordingToolbarState of(const CaptureLibrary &library, const ActiveRecording &recording,
                                    const AppSettings &settings, const BugsPort &port);
    // With the count of captures in progress known already.
    static RecordingToolbarState of(qint64 inProgress, const ActiveRecording &recording,
                                    const AppSettings &settings, const BugsPort &port);

    static constexpr const char *recordHelp =
        "Choose a screen, window or app and start the rolling recording";

    // The capture hot key as the user presses it: "Ctrl+Alt+B".
    static QString hotKeyText(const HotKeyCombo &hotKey);
    // The buffer's length: "05:00", "1:30:00".
    static QString bufferLengthText(qint64 bufferMinutes);
    // The name of what is recorded; none without a recording source.
    static std::optional<QString> activeSourceName(const ActiveRecording &recording);
    // The toolbar's name of the recorded source; "Recording" without one.
    static QString toolbarSourceLabel(const std::optional<QString> &sourceName);
    // The empty detail's name of it; "the screen" without one.
    static QString sourceName(const std::optional<QString> &sourceName);
    // Captures of the whole library that are being saved, queued or analysed.
    static qint64 capturesInProgress(const QList<CaptureSummary> &captures);
    static bool isInProgress(const BugStatus &status);
};

} // namespace tollix

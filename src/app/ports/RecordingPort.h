#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace tollix {

// What the library takes on disk and what its volume has left; none for a
// figure that could not be read.
struct StorageFigures
{
    std::optional<qint64> librarySize;
    std::optional<qint64> available;

    bool operator==(const StorageFigures &) const = default;
};

// What the settings window's recording page does beyond the settings, the
// library and the recording: measuring the library's folder, the file
// manager, the Bugs window's choice of source and the talk switches. Main
// thread.
class RecordingPort
{
public:
    virtual ~RecordingPort() = default;

    // Measures the library folder (symbolic links not followed) and its
    // volume's free space. Blocks: run it off the main thread. It needs
    // nothing of the port, so it may outlive it.
    virtual std::function<StorageFigures()> storageMeasurer() const = 0;
    // Shows the library folder in the file manager.
    virtual void revealLibrary() = 0;
    // Brings the Bugs window forward with its choice of what to record.
    virtual void chooseSource() = 0;
    // Turns talk to capture, and the transcript of the session, on or off.
    virtual void setTalkToCapture(bool on) = 0;
    virtual void setSessionNarration(bool on) = 0;
};

} // namespace tollix

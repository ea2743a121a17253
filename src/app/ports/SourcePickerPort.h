#pragma once

#include "capture/AvailableContent.h"
#include "model/CaptureSource.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

// What the window "Choose what to record" asks of the model: the screens,
// windows and apps to offer, the source the active project remembers, and
// the two ways of starting a recording. It outlives the window, so a start
// asked for while the window closes still reaches the model. Main thread.
class SourcePickerPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A listing's outcome: the content, or why there is none.
    struct Listing
    {
        std::optional<AvailableContent> content;
        QString error;
    };

    // Lists what can be recorded off the main thread; done runs on the main
    // thread unless context is gone by then.
    virtual void listAvailableContent(QObject *context,
                                      std::function<void(const Listing &)> done) = 0;
    // The key of the source the active project recorded last; empty without.
    virtual QString rememberedSourceKey() const = 0;
    // Whether the screen can be recorded at all; true when nothing can tell.
    virtual bool screenRecordingPermitted() const = 0;
    // What the user is told when the screen cannot be recorded.
    virtual QString screenRecordingMissingText() const = 0;
    virtual void startRecording(const CaptureSource &source) = 0;
    // Lets the user point at what to record on screen.
    virtual void startRecordingByPointing() = 0;
};

} // namespace tollix

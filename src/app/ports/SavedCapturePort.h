#pragma once

#include "model/BugCapture.h"
#include "model/CaptureAction.h"
#include "model/CaptureEvidence.h"
#include "model/FixTarget.h"
#include "model/InputEvent.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class SavedCaptureState;

// What the saved-capture panel asks of the model: its state for a capture,
// storing its choices, dictation into its note, and the capture's errors.
// Main thread.
class SavedCapturePort
{
public:
    virtual ~SavedCapturePort() = default;

    virtual std::optional<BugCapture> capture(const QUuid &id) const = 0;
    // The panel's state for a capture, from its record.
    virtual std::unique_ptr<SavedCaptureState> makeSavedCaptureState(const BugCapture &capture) = 0;
    // Stores the panel's note, trimmed, when it differs from the comment.
    virtual void saveSavedCaptureNote(const SavedCaptureState &state) = 0;
    // Stores the attachment choices and the attached errors when they changed.
    virtual void applySavedCaptureErrors(const SavedCaptureState &state) = 0;
    // Stores the panel's choices, then keeps, analyses, files or hands off
    // the capture.
    virtual void performSavedCaptureAction(const QUuid &bugID, const QString &note,
                                           CaptureAction action, const CaptureEvidence &evidence,
                                           const QSet<QString> &attachedErrorKeys,
                                           const std::optional<FixTarget> &fixTarget) = 0;

    virtual void toggleSavedCaptureDictation(SavedCaptureState &state) = 0;
    virtual void stopSavedCaptureDictation(SavedCaptureState &state) = 0;
    // None: the system default.
    virtual void setDictationMicrophone(const std::optional<QString> &uid) = 0;

    // A capture of its own for one browser error of a saved capture.
    virtual void separateCapture(const InputEvent &error, const QUuid &sourceID) = 0;
    // Never again reports this very error.
    virtual void muteError(const InputEvent &error) = 0;
    // The short toast after one browser error was attached or detached.
    virtual void announceErrorAttachment(bool attached) = 0;

    virtual void selectBug(const BugCapture &capture) = 0;
    virtual void openBugsWindow() = 0;
};

} // namespace tollix

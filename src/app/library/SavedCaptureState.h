#pragma once

#include "capture/AudioInputDevices.h"
#include "model/CaptureAction.h"
#include "model/CaptureEvidence.h"
#include "model/ErrorSignature.h"
#include "model/FixTarget.h"
#include "model/InputEvent.h"
#include "model/RetainDuration.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

// The labels of a replay length for a clip of clipSeconds: a fixed length
// shorter than the clip by its name ("20 sec", "1 min", "5 min"), any
// other the clip's own length; fixed names when the length is unknown.
QString retainLabel(RetainDuration retain, double clipSeconds);

// What one opening of the saved-capture panel edits: the capture's note,
// next action, attachments, fix target and browser errors, plus the
// dictation fields and where the panel's connector and menus sit. Built
// by the model, kept by the panel while it is open, never stored itself.
// Main thread; a setter that writes an equal value emits nothing.
class SavedCaptureState final : public QObject
{
    Q_OBJECT

public:
    // The panel's drop-down menus.
    enum class Menu { replay, fixTarget };

    explicit SavedCaptureState(QObject *parent = nullptr);

    // Set once by the model when it builds the state.
    QUuid id;
    QUuid bugID;
    QString meta;
    double clipSeconds = 0;
    // Where the view last drew the replay chips and the fix chevron, in
    // the panel's coordinates; read by the panel to place its menus.
    QRectF replayAnchor;
    QRectF fixAnchor;
    // Sends the capture once a dictation has ended with its text.
    std::function<void()> onDictationSend;

    const QString &note() const { return m_note; }
    void setNote(const QString &note);
    CaptureAction action() const { return m_action; }
    void setAction(CaptureAction action);
    const CaptureEvidence &evidence() const { return m_evidence; }
    void setEvidence(const CaptureEvidence &evidence);
    const QList<FixTarget> &fixTargets() const { return m_fixTargets; }
    void setFixTargets(const QList<FixTarget> &targets);
    // Why the scan for local agents failed, told beside the targets; none
    // when it worked (also when it found nothing). Signals fixTargetsChanged.
    const std::optional<QString> &agentScanFailure() const { return m_agentScanFailure; }
    void setAgentScanFailure(const std::optional<QString> &failure);
    const std::optional<FixTarget> &fixTarget() const { return m_fixTarget; }
    void setFixTarget(const std::optional<FixTarget> &target);
    const QList<InputEvent> &errors() const { return m_errors; }
    void setErrors(const QList<InputEvent> &errors);
    const QSet<QString> &attachedErrorKeys() const { return m_attachedErrorKeys; }
    void setAttachedErrorKeys(const QSet<QString> &keys);
    bool isErrorsOpen() const { return m_isErrorsOpen; }
    void setErrorsOpen(bool open);
    const std::optional<Menu> &openMenu() const { return m_openMenu; }
    void setOpenMenu(const std::optional<Menu> &menu);
    bool connectorOnLeft() const { return m_connectorOnLeft; }
    void setConnectorOnLeft(bool onLeft);
    double connectorTop() const { return m_connectorTop; }
    void setConnectorTop(double top);
    bool isDictating() const { return m_isDictating; }
    void setDictating(bool dictating);
    const QString &dictationText() const { return m_dictationText; }
    void setDictationText(const QString &text);
    bool sendWhenDictationEnds() const { return m_sendWhenDictationEnds; }
    void setSendWhenDictationEnds(bool send);
    const QList<AudioInputDevices::Device> &microphones() const { return m_microphones; }
    void setMicrophones(const QList<AudioInputDevices::Device> &devices);
    const std::optional<QString> &microphoneUID() const { return m_microphoneUID; }
    void setMicrophoneUID(const std::optional<QString> &uid);

    // "Keep saved for later", "Create issue", "Start fix with <name>".
    QString actionLabel() const;
    // "No replay", or "Keep " and the retained length.
    QString replaySummary() const;
    // Appends a dictated text to the note: trimmed, one blank between
    // unless the note is empty or ends in white space; nothing when empty.
    void appendHeardText(const QString &heard);

    // The name of a fix target in the panel's texts; "your agent" for none.
    static QString fixTargetName(const std::optional<FixTarget> &target);
    // "45 sec", "2 min", "1:05": the length rounded to whole seconds.
    static QString clipLengthText(double seconds);

    // The browser errors of a capture worth listing: console and script
    // errors and failed requests that are not muted, one per error key
    // (the newest, counting every repeat), newest first.
    static QList<InputEvent>
    browserErrors(const QList<InputEvent> &events,
                  const std::function<bool(const ErrorSignature &)> &isMuted);
    // The key of a browser error; none for other events.
    static std::optional<QString> errorKey(const InputEvent &event);
    // The message, else "METHOD /path — status", else the event's summary.
    static QString errorTitle(const InputEvent &event);
    // The script's file name (or "Network", or the source), and "×n" for
    // a repeated error.
    static QString errorDetail(const InputEvent &event);

    // The panel's controls.
    // A segment of the action picker: selects it and closes a drop-down.
    void chooseAction(CaptureAction action);
    // The fix chevron: opens or closes the fix-target menu, closes the
    // error list.
    void toggleFixMenu();
    // The replay chevron: opens or closes the replay menu, closes the
    // error list.
    void toggleReplayMenu();
    // The errors chevron: opens or closes the error list, closes a menu.
    void toggleErrorList();
    // A target chosen in the fix-target menu also selects the fix action.
    void pickFixTarget(const FixTarget &target);
    // A length chosen in the replay menu also turns the replay on.
    void pickRetain(RetainDuration retain);
    enum class Attachment { screenshot, replay, logs, network };
    void toggleAttachment(Attachment attachment);
    // The replay lengths the replay menu offers.
    QList<RetainDuration> replayChoices() const;

    qsizetype attachedErrorCount() const;
    bool isAttached(const InputEvent &event) const;
    void toggleError(const InputEvent &event);
    void toggleAllErrors();
    // Takes a muted error off the list and out of the attachments.
    void forgetError(const InputEvent &event);

signals:
    void noteChanged();
    void actionChanged();
    void evidenceChanged();
    void fixTargetsChanged();
    void fixTargetChanged();
    void errorsChanged();
    void attachedErrorKeysChanged();
    void isErrorsOpenChanged();
    void openMenuChanged();
    void connectorChanged();
    void isDictatingChanged();
    void dictationTextChanged();
    void sendWhenDictationEndsChanged();
    void microphonesChanged();
    void microphoneUIDChanged();

private:
    void syncErrorsEvidence();

    QString m_note;
    CaptureAction m_action = CaptureAction::issue;
    CaptureEvidence m_evidence;
    QList<FixTarget> m_fixTargets;
    std::optional<QString> m_agentScanFailure;
    std::optional<FixTarget> m_fixTarget;
    QList<InputEvent> m_errors;
    QSet<QString> m_attachedErrorKeys;
    bool m_isErrorsOpen = false;
    std::optional<Menu> m_openMenu;
    bool m_connectorOnLeft = false;
    double m_connectorTop = 20;
    bool m_isDictating = false;
    QString m_dictationText;
    bool m_sendWhenDictationEnds = false;
    QList<AudioInputDevices::Device> m_microphones;
    std::optional<QString> m_microphoneUID;
};

} // namespace tollix

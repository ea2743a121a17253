#pragma once

#include "app/narration/DictationTarget.h"
#include "capture/AudioInputDevices.h"
#include "model/CaptureAction.h"
#include "model/CaptureEvidence.h"
#include "model/FixTarget.h"
#include "model/InputEvent.h"
#include "model/ObservableProperty.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;

// What happens to a capture after its quick capture window.
struct QuickActionSelection
{
    CaptureAction action = CaptureAction::issue;
    // With action issue: once the issue exists, a fix starts with the fix target.
    bool issueThenFix = false;

    bool operator==(const QuickActionSelection &) const = default;

    // Whether the segment of action shows as chosen; with issue-then-fix
    // both the issue and the fix do.
    bool highlights(CaptureAction candidate) const;
    void select(CaptureAction candidate);
    // "Save for later", "Create issue", "Start fix with Codex"...
    QString label(const std::optional<FixTarget> &fixTarget) const;
};

// The defaults the active project gives a quick capture window.
struct QuickProjectDefaults
{
    QString context;
    CaptureAction action = CaptureAction::issue;
    std::optional<FixTarget> fixTarget;

    bool operator==(const QuickProjectDefaults &) const = default;
};

// How a fix target is called in menus and sentences: "AmpCode Orbs",
// "Shell command", a local agent's catalogue name or else its id.
QString fixTargetName(const FixTarget &target);

// Everything one quick capture window shows and the user decides in it.
// The model creates and fills it, the window edits it, and the commit takes
// it back. Every field notifies its own change signal; a setter given the
// value already stored notifies nothing.
class QuickCaptureState final : public DictationTarget
{
    Q_OBJECT

public:
    QuickCaptureState(const QUuid &bugID, qint64 number, const QString &context,
                      double bufferSeconds, QObject *parent = nullptr);

    // The window's subtitle: title (spaces and tabs trimmed) without a
    // trailing " (...)", then detail, joined by " · "; "Recording" when both
    // are empty.
    static QString contextLine(const std::optional<QString> &title,
                               const std::optional<QString> &detail);

    // Re-applies project defaults without overriding what the user changed.
    void applyProjectDefaults(const QuickProjectDefaults &defaults);

    const QUuid &id() const { return m_id; }
    const QUuid &bugID() const { return m_bugID; }
    qint64 number() const { return m_number; }
    double bufferSeconds() const { return m_bufferSeconds; }

    const QString &context() const { return m_context; }
    const QString &note() const { return m_note; }
    const QuickActionSelection &selection() const { return m_selection; }
    const CaptureEvidence &evidence() const { return m_evidence; }
    const QList<FixTarget> &fixTargets() const { return m_fixTargets; }
    // Why the scan for local agents failed, told beside the targets; none
    // when it worked (also when it found nothing).
    const std::optional<QString> &agentScanFailure() const { return m_agentScanFailure; }
    const std::optional<FixTarget> &fixTarget() const { return m_fixTarget; }
    const QList<InputEvent> &errors() const { return m_errors; }
    const QSet<QString> &attachedErrorKeys() const { return m_attachedErrorKeys; }
    const std::optional<QUuid> &expandedErrorID() const { return m_expandedErrorID; }
    bool isDrawerOpen() const { return m_isDrawerOpen; }
    bool isFixMenuOpen() const { return m_isFixMenuOpen; }
    // The chevron the fix-target menu hangs under, in the card's coordinates.
    const QRect &fixMenuAnchor() const { return m_fixMenuAnchor; }
    bool dictationReady() const { return m_dictationReady; }
    bool dictatesOnOpen() const { return m_dictatesOnOpen; }
    const QList<AudioInputDevices::Device> &microphones() const { return m_microphones; }
    const QList<QImage> &pastedImages() const { return m_pastedImages; }
    bool hasCommitted() const { return m_hasCommitted; }
    const QuickActionSelection &defaultSelection() const { return m_defaultSelection; }
    const std::optional<FixTarget> &defaultFixTarget() const { return m_defaultFixTarget; }

    void setContext(const QString &value)
    {
        assignProperty(this, m_context, value, &QuickCaptureState::contextChanged);
    }
    void setNote(const QString &value)
    {
        assignProperty(this, m_note, value, &QuickCaptureState::noteChanged);
    }
    void setSelection(const QuickActionSelection &value)
    {
        assignProperty(this, m_selection, value, &QuickCaptureState::selectionChanged);
    }
    // One observed change of the selection, made in place; always notifies.
    void changeSelection(const std::function<void(QuickActionSelection &)> &change)
    {
        change(m_selection);
        emit selectionChanged();
    }
    void setEvidence(const CaptureEvidence &value)
    {
        assignProperty(this, m_evidence, value, &QuickCaptureState::evidenceChanged);
    }
    void setFixTargets(const QList<FixTarget> &value)
    {
        assignProperty(this, m_fixTargets, value, &QuickCaptureState::fixTargetsChanged);
    }
    void setAgentScanFailure(const std::optional<QString> &value)
    {
        assignProperty(this, m_agentScanFailure, value, &QuickCaptureState::fixTargetsChanged);
    }
    void setFixTarget(const std::optional<FixTarget> &value)
    {
        assignProperty(this, m_fixTarget, value, &QuickCaptureState::fixTargetChanged);
    }
    void setErrors(const QList<InputEvent> &value)
    {
        assignProperty(this, m_errors, value, &QuickCaptureState::errorsChanged);
    }
    void setAttachedErrorKeys(const QSet<QString> &value)
    {
        assignProperty(this, m_attachedErrorKeys, value,
                       &QuickCaptureState::attachedErrorKeysChanged);
    }
    void setExpandedErrorID(const std::optional<QUuid> &value)
    {
        assignProperty(this, m_expandedErrorID, value, &QuickCaptureState::expandedErrorIDChanged);
    }
    void setIsDrawerOpen(bool value)
    {
        assignProperty(this, m_isDrawerOpen, value, &QuickCaptureState::isDrawerOpenChanged);
    }
    void setIsFixMenuOpen(bool value)
    {
        assignProperty(this, m_isFixMenuOpen, value, &QuickCaptureState::isFixMenuOpenChanged);
    }
    void setFixMenuAnchor(const QRect &value)
    {
        assignProperty(this, m_fixMenuAnchor, value, &QuickCaptureState::fixMenuAnchorChanged);
    }
    void setDictationReady(bool value)
    {
        assignProperty(this, m_dictationReady, value, &QuickCaptureState::dictationReadyChanged);
    }
    void setDictatesOnOpen(bool value)
    {
        assignProperty(this, m_dictatesOnOpen, value, &QuickCaptureState::dictatesOnOpenChanged);
    }
    void setMicrophones(const QList<AudioInputDevices::Device> &value)
    {
        assignProperty(this, m_microphones, value, &QuickCaptureState::microphonesChanged);
    }
    void setMicrophoneUID(const std::optional<QString> &value)
    {
        assignProperty(this, m_microphoneUID, value, &QuickCaptureState::microphoneUIDChanged);
    }
    void setOnDictationSend(std::function<void()> callback)
    {
        m_onDictationSend = std::move(callback);
    }
    void setPastedImages(const QList<QImage> &value)
    {
        assignProperty(this, m_pastedImages, value, &QuickCaptureState::pastedImagesChanged);
    }
    // Always notifies.
    void appendPastedImage(const QImage &image)
    {
        m_pastedImages.append(image);
        emit pastedImagesChanged();
    }
    void setHasCommitted(bool value)
    {
        assignProperty(this, m_hasCommitted, value, &QuickCaptureState::hasCommittedChanged);
    }
    void setDefaultSelection(const QuickActionSelection &value)
    {
        assignProperty(this, m_defaultSelection, value,
                       &QuickCaptureState::defaultSelectionChanged);
    }
    void setDefaultFixTarget(const std::optional<FixTarget> &value)
    {
        assignProperty(this, m_defaultFixTarget, value,
                       &QuickCaptureState::defaultFixTargetChanged);
    }

    // DictationTarget
    QUuid dictationBugID() const override { return m_bugID; }
    bool isDictating() const override { return m_isDictating; }
    void setIsDictating(bool value) override
    {
        assignProperty(this, m_isDictating, value, &QuickCaptureState::isDictatingChanged);
    }
    QString dictationText() const override { return m_dictationText; }
    void setDictationText(const QString &value) override
    {
        assignProperty(this, m_dictationText, value, &QuickCaptureState::dictationTextChanged);
    }
    bool sendWhenDictationEnds() const override { return m_sendWhenDictationEnds; }
    void setSendWhenDictationEnds(bool value) override
    {
        assignProperty(this, m_sendWhenDictationEnds, value,
                       &QuickCaptureState::sendWhenDictationEndsChanged);
    }
    std::optional<QString> microphoneUID() const override { return m_microphoneUID; }
    std::function<void()> onDictationSend() const override { return m_onDictationSend; }
    // Also marks the dictation ready once it has brought some text.
    void appendHeardText(const QString &heard) override;

signals:
    void contextChanged();
    void noteChanged();
    void selectionChanged();
    void evidenceChanged();
    void fixTargetsChanged();
    void fixTargetChanged();
    void errorsChanged();
    void attachedErrorKeysChanged();
    void expandedErrorIDChanged();
    void isDrawerOpenChanged();
    void isFixMenuOpenChanged();
    void fixMenuAnchorChanged();
    void isDictatingChanged();
    void dictationTextChanged();
    void sendWhenDictationEndsChanged();
    void dictationReadyChanged();
    void dictatesOnOpenChanged();
    void microphonesChanged();
    void microphoneUIDChanged();
    void pastedImagesChanged();
    void hasCommittedChanged();
    void defaultSelectionChanged();
    void defaultFixTargetChanged();

private:
    QUuid m_id;
    QUuid m_bugID;
    qint64 m_number = 0;
    double m_bufferSeconds = 0;
    QString m_context;
    QString m_note;
    QuickActionSelection m_selection;
    CaptureEvidence m_evidence;
    QList<FixTarget> m_fixTargets;
    std::optional<QString> m_agentScanFailure;
    std::optional<FixTarget> m_fixTarget;
    QList<InputEvent> m_errors;
    QSet<QString> m_attachedErrorKeys;
    std::optional<QUuid> m_expandedErrorID;
    bool m_isDrawerOpen = false;
    bool m_isFixMenuOpen = false;
    QRect m_fixMenuAnchor;
    bool m_isDictating = false;
    QString m_dictationText;
    bool m_sendWhenDictationEnds = false;
    bool m_dictationReady = false;
    bool m_dictatesOnOpen = false;
    QList<AudioInputDevices::Device> m_microphones;
    std::optional<QString> m_microphoneUID;
    std::function<void()> m_onDictationSend;
    QList<QImage> m_pastedImages;
    bool m_hasCommitted = false;
    QuickActionSelection m_defaultSelection;
    std::optional<FixTarget> m_defaultFixTarget;
};

// Remembers the target the user last picked in a quick capture window.
void rememberLastFixTarget(const FixTarget &target, AppSettings &settings);

} // namespace tollix

#pragma once

#include "platform/clock/TimedCalls.h"
#include <QFuture>
#include <QList>

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace tollix {

class AppSettings;
class BugListController;
class CaptureLibrary;
class DictationTarget;
class SpeechEngines;
class ToastSink;
struct BugCapture;
struct Toast;

namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// Voice notes on captures and dictation into note editors: both record with
// the one voice recorder, so at most one of them runs. Main thread.
class VoiceNoteController : public QObject
{
    Q_OBJECT

public:
    // speech and toasts may be null: nothing is recorded or shown then.
    VoiceNoteController(CaptureLibrary &library, const BugListController &bugList,
                        AppSettings &settings, SpeechEngines *speech, platform::TimerSource &timers,
                        ToastSink *toasts, QObject *parent = nullptr);
    ~VoiceNoteController() override;

    // The capture marked last, which marking hands over as it changes: a
    // note goes to it before the Bugs window's selection.
    void setLastMarkedBugID(const std::optional<QUuid> &id) { m_lastMarkedBugID = id; }

    // Finishes the note being recorded; otherwise starts one for the
    // capture id, else the last marked, else the selected capture.
    void toggleVoiceNote(const std::optional<QUuid> &id = std::nullopt);
    // Finishes the note under way and attaches it to its capture.
    QCoro::Task<void> transcribeVoiceNote();
    bool isRecordingVoiceNote() const;
    // Stores the note's file name and (non-empty) transcript in the capture.
    void attachVoiceNote(const QUuid &id, const QString &path, const QString &transcript);
    // The capture whose note is being recorded.
    const std::optional<QUuid> &voiceNoteBugID() const { return m_voiceNoteBugID; }
    void setVoiceNoteBugID(const std::optional<QUuid> &value);

    // Dictation into a note editor: recorded into dictation.m4a in the
    // capture's folder and transcribed live. The run ends when the target
    // is released.
    void startDictation(DictationTarget &target);
    void stopDictation(DictationTarget &target);

signals:
    void voiceNoteBugIDChanged();

private:
    static QCoro::Task<void> runVoiceNoteStart(QPointer<VoiceNoteController> controller,
                                               QString path, BugCapture capture);
    static QCoro::Task<void> runDictation(QPointer<VoiceNoteController> controller,
                                          QPointer<DictationTarget> target, QString path);
    static QCoro::Task<void> finishDictation(QPointer<VoiceNoteController> controller,
                                             QPointer<DictationTarget> target);
    void failDictation(DictationTarget &target, const QString &reason);
    void showToast(const Toast &toast);
    // The capture a note goes to when none is named.
    std::optional<QUuid> defaultVoiceNoteBugID() const;

    CaptureLibrary &m_library;
    const BugListController &m_bugList;
    AppSettings &m_settings;
    SpeechEngines *m_speech;
    platform::TimerSource &m_timers;
    ToastSink *m_toasts;
    std::optional<QUuid> m_lastMarkedBugID;
    std::optional<QUuid> m_voiceNoteBugID;
    // The capture of a note whose stop is under way.
    std::optional<QUuid> m_voiceNoteFinishingID;
    platform::TimedCalls m_delays{m_timers};
};

} // namespace tollix

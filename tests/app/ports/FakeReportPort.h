#pragma once

#include "app/ports/ReportPort.h"
#include "ports/FakeReportEditPort.h"

#include <stdexcept>

namespace tollix::test {

// The report pane's port over plain lists, for the tests of its rules.
class FakeReportPort final : public FakeReportEditPort<ReportPort>
{
public:
    // By capture.
    QHash<QUuid, QList<InputEvent>> loaded;
    QHash<QUuid, QString> trackers;
    QHash<QUuid, QString> voiceNotes;
    bool analyzesOnItsOwn = true;
    std::optional<QUuid> running;
    ToastPosition toasts = ToastPosition::topCenter;
    QList<QUuid> reanalysed;
    QList<QUuid> queued;

    QList<InputEvent> events(const BugCapture &capture) override
    {
        return loaded.value(capture.id);
    }
    QList<InputEvent> loadedEvents(const QUuid &id) const override { return loaded.value(id); }
    std::optional<QString> trackerName(const BugCapture &capture) const override
    {
        return lookUp(trackers, capture);
    }
    bool autoAnalyze() const override { return analyzesOnItsOwn; }
    std::optional<QUuid> runningAnalysis() const override { return running; }
    ToastPosition toastPosition() const override { return toasts; }
    void reanalyze(const QUuid &id) override { reanalysed.append(id); }
    void queueAnalysis(const QUuid &id) override { queued.append(id); }
    void revealRecording(const QUuid &) override {}
    QCoro::Task<QString> exportBundle(QUuid, QString) override
    {
        throw std::runtime_error("Bundles are not made here");
        co_return QString();
    }
    void updateCapture(const BugCapture &capture) override { update(capture); }
    bool isRecordingVoiceNote(const QUuid &) const override { return false; }
    std::optional<QString> voiceNotePath(const BugCapture &capture) const override
    {
        return lookUp(voiceNotes, capture);
    }
    void toggleVoiceNote(const QUuid &) override {}
    void finishVoiceNote() override {}
    void deleteVoiceNote(const QUuid &) override {}
    std::optional<std::pair<QString, double>> narrationPath(const BugCapture &,
                                                            double) const override
    {
        return std::nullopt;
    }
    bool hasNarration(const BugCapture &) const override { return false; }
};

} // namespace tollix::test

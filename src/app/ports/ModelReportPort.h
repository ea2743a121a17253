#pragma once

#include "app/ports/ModelReportEditPort.h"
#include "app/ports/ReportPort.h"

namespace tollix {

// The report pane's port, answered by the model.
class ModelReportPort final : public ModelReportEditPort<ReportPort>
{
    Q_OBJECT

public:
    explicit ModelReportPort(AppModel &model, QObject *parent = nullptr);

    QList<InputEvent> events(const BugCapture &capture) override;
    QList<InputEvent> loadedEvents(const QUuid &id) const override;
    std::optional<QString> trackerName(const BugCapture &capture) const override;
    bool autoAnalyze() const override;
    std::optional<QUuid> runningAnalysis() const override;
    ToastPosition toastPosition() const override;
    void reanalyze(const QUuid &id) override;
    void queueAnalysis(const QUuid &id) override;
    void revealRecording(const QUuid &id) override;
    QCoro::Task<QString> exportBundle(QUuid id, QString folder) override;
    void updateCapture(const BugCapture &capture) override;
    bool isRecordingVoiceNote(const QUuid &id) const override;
    std::optional<QString> voiceNotePath(const BugCapture &capture) const override;
    void toggleVoiceNote(const QUuid &id) override;
    void finishVoiceNote() override;
    void deleteVoiceNote(const QUuid &id) override;
    std::optional<std::pair<QString, double>> narrationPath(const BugCapture &capture,
                                                            double time) const override;
    bool hasNarration(const BugCapture &capture) const override;
};

} // namespace tollix

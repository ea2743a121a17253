#pragma once

#include "app/RecordingEngines.h"

#include <memory>

namespace tollix {

// The capture engines of the application: the X screen recorder, the clip
// cutter and the input-event monitor.
class SystemCaptureEngines final : public CaptureEngines, public InputLog
{
public:
    SystemCaptureEngines();
    ~SystemCaptureEngines() override;

    AvailableContent loadContent() override;
    std::shared_ptr<RecordingEngine> makeRecorder(const QString &bufferDirectory,
                                                  const ScreenRecorder::Options &options) override;
    QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &segments,
                                     const QString &output) override;
    QFuture<bool> writeThumbnail(const QString &clip, double clipTime,
                                 const QString &output) override;

    void start(const InputEventMonitor::Options &options, RetentionFloor retentionFloor) override;
    void stop(bool clearEvents) override;
    void clearEvents() override;
    bool tapInstalled() const override;
    void recordBugMark(double hostTime) override;
    void append(const InputEvent &event) override;
    QList<InputEvent> eventsBetween(double start, double end) const override;

private:
    std::unique_ptr<InputEventMonitor> m_monitor;
};

} // namespace tollix

#pragma once

#include "app/recording/RecordingEngines.h"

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
    // In a Wayland session, through the screen cast portal's dialog.
    bool desktopChoosesSource() const override;
    std::shared_ptr<RecordingEngine> makeRecorder(const QString &bufferDirectory,
                                                  const ScreenRecorder::Options &options) override;
    QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &segments,
                                     const QString &output) override;
    QFuture<QList<SegmentInfo>> leftoverSegments(const QString &bufferDirectory) override;
    QFuture<bool> writeThumbnail(const QString &clip, double clipTime,
                                 const QString &output) override;
    std::optional<QRect> frameRect(const AvailableContent &content,
                                   const CaptureSource &source) override;
    void pickTarget(WindowPickController::Completion completion) override;
    // The picker of the last pick; none before the first.
    const WindowPickController *picker() const { return m_pick.get(); }

    void setJournalPath(const QString &path) override;
    void start(const InputEventMonitor::Options &options, RetentionFloor retentionFloor,
               FrameRect frameRect) override;
    void stop(bool clearEvents) override;
    void clearEvents() override;
    bool tapInstalled() const override;
    void setPaused(bool paused) override;
    void recordBugMark(double hostTime) override;
    void append(const InputEvent &event) override;
    bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change) override;
    QList<InputEvent> eventsBetween(double start, double end) const override;

private:
    std::unique_ptr<InputEventMonitor> m_monitor;
    std::unique_ptr<WindowPickController> m_pick;
};

} // namespace tollix

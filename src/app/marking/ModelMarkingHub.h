#pragma once

#include "app/marking/MarkingHub.h"

namespace tollix {

class AppModel;

// Marking's view of the model. Main thread.
class ModelMarkingHub : public MarkingHub
{
public:
    explicit ModelMarkingHub(AppModel &model) : m_model(model) {}

    RecordingState recordingState() const override;
    bool isFakeRecording() const override;
    std::optional<Session> activeSession() const override;
    std::optional<CaptureSource> activeSource() const override;
    std::shared_ptr<RecordingEngine> recorder() const override;
    void addPageEntries(EnvironmentInfo &environment) const override;
    std::optional<Session> session(const QUuid &id) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    QList<BugCapture> bugs() const override;
    std::optional<QUuid> activeProjectID() const override;
    std::optional<Project> activeProject() const override;
    void addBug(const BugCapture &capture) override;
    void replaceBug(const BugCapture &capture) override;
    void setBugStatus(const QUuid &id, const BugStatus &status) override;
    void settleSavedCapture(const BugCapture &capture) override;
    void cacheEvents(const QUuid &id, const QList<InputEvent> &events) override;
    void releaseEvents(const QUuid &id) override;
    void pulseCaptureJustTaken() override;
    void unfreeze() override;
    bool isDrawing() const override;
    void setDrawingActive(bool active) override;
    void setSketchOnce(bool once) override;
    void dequeueAnalysis(const QUuid &id) override;
    void reanalyze(const QUuid &id) override;
    void reanalyzeAfterRun(const QUuid &id) override;
    QStringList installedAgentIDs() override;
    bool handsFreeActive() const override;
    void startDictation(DictationTarget &target) override;
    void stopDictation(DictationTarget &target) override;

private:
    AppModel &m_model;
};

} // namespace tollix

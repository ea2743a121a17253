#pragma once

#include "app/ports/BugsPort.h"

namespace tollix {

class AppModel;
class ModelDetailPort;

// The Bugs window's port, answered by the model.
class ModelBugsPort final : public BugsPort
{
    Q_OBJECT

public:
    explicit ModelBugsPort(AppModel &model, QObject *parent = nullptr);

    AppSettings &settings() const override;
    DetailPort &detail() override;
    QList<Project> projects() const override;
    std::optional<Project> projectWithID(const std::optional<QUuid> &id) const override;
    std::optional<Project> activeProject() const override;
    void setActiveProjectID(const std::optional<QUuid> &id) override;
    std::optional<Project> projectForSession(const Session &session) const override;
    std::optional<Session> session(const QUuid &id) const override;
    QList<BugCapture> bugs() const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const BugCapture *bugInPlace(const QUuid &id) const override;
    QList<qsizetype> visibleBugPositionsInProject(const QUuid &projectID) const override;
    QHash<QUuid, qsizetype> visibleBugCountsByProject() const override;
    std::optional<QString> thumbnailPath(const BugCapture &capture) const override;
    void renameProject(const QUuid &id, const QString &name) override;
    void deleteProject(const QUuid &id) override;
    void openNewProjectWindow() override;
    void deleteBug(const QUuid &id) override;
    void reanalyze(const QUuid &id) override;
    void revealInFinder(const QUuid &id) override;
    void selectBug(const BugCapture &capture) override;
    void revealBug(const BugCapture &capture) override;
    void setSettingsTab(SettingsTab tab) override;
    std::optional<QUuid> selectedProjectID() const override;
    void setSelectedProjectID(const std::optional<QUuid> &id) override;
    std::optional<QUuid> selectedBugID() const override;
    void setSelectedBugID(const std::optional<QUuid> &id) override;
    bool cinemaMode() const override;
    RecordingState recordingState() const override;
    std::optional<QString> activeSourceName() const override;
    std::optional<QUuid> activeSessionID() const override;
    std::optional<QUuid> recordingProjectID() const override;
    double bufferedSeconds() const override;
    std::optional<QString> lastError() const override;
    void markBug() override;
    void stopRecording() override;
    QMap<FixableProblem::Key, FixableProblem> problems() const override;
    void clearProblem(FixableProblem::Key key) override;
    void openProblemPlace(const FixableProblem::Place &place) override;
    bool screenRecordingAllowed() const override;
    void refreshPermissions() override;
    bool browserConnected() const override;

private:
    AppModel &m_model;
    ModelDetailPort *m_detail;
};

} // namespace tollix

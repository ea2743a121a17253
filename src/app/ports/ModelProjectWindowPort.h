#pragma once

#include "app/ports/ProjectWindowPort.h"

namespace tollix {

class AppModel;

// The settings window's port, answered by the model.
class ModelProjectWindowPort final : public ProjectWindowPort
{
    Q_OBJECT

public:
    explicit ModelProjectWindowPort(AppModel &model, QObject *parent = nullptr);

    const QList<Project> &projects() const override;
    std::optional<Project> activeProject() const override;
    void setActiveProjectID(const QUuid &id) override;
    const QList<BugCapture> &captures() const override;
    std::optional<BugCapture> capture(const QUuid &id) const override;
    QList<BugCapture> visibleCaptures(const QUuid &projectID) const override;
    std::optional<QString> thumbnailPath(const BugCapture &capture) const override;
    std::optional<QString> captureProjectName(const BugCapture &capture) const override;
    int savedForLaterCount(const QUuid &projectID) const override;
    void revealCapture(const BugCapture &capture) override;
    void showInBugsWindow(const BugCapture &capture) override;
    void openNewProject() override;
    QString leaderKey() const override;
    ToastPosition toastPosition() const override;
    QByteArray windowGeometry() const override;
    void setWindowGeometry(const QByteArray &geometry) override;

private:
    AppModel &m_model;
};

} // namespace tollix

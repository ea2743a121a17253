#pragma once

#include "app/ports/AmpConnectPort.h"

namespace tollix {

class AppModel;

// The Amp connect sheet's port, answered by the model and the real amp tool.
class ModelAmpConnectPort final : public AmpConnectPort
{
    Q_OBJECT

public:
    explicit ModelAmpConnectPort(AppModel &model, QObject *parent = nullptr);

    AppSettings &settings() override;
    std::optional<Project> activeProject() const override;
    std::optional<Project> project(const QUuid &id) const override;
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override;
    QCoro::Task<AmpInstallation> detectAmp() override;

private:
    AppModel &m_model;
};

} // namespace tollix

#pragma once

#include "app/ports/BrowserErrorsPort.h"

namespace tollix {

class AppModel;

// The browser errors page's port, answered by the model.
class ModelBrowserErrorsPort final : public BrowserErrorsPort
{
    Q_OBJECT

public:
    explicit ModelBrowserErrorsPort(AppModel &model, QObject *parent = nullptr);

    AppSettings &settings() const override;
    bool browserConnected() const override;
    QFuture<std::optional<BrowserStartCommand>> startCommand() const override;
    std::optional<QString> projectName(const QUuid &id) const override;
    void unmute(const QString &key) override;
    void unmuteAll() override;

private:
    AppModel &m_model;
};

} // namespace tollix

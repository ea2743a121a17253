#pragma once

#include "app/ports/NotchPort.h"

namespace tollix {

class AppModel;

// The review bar's port, answered by the model: the reports shown are the
// model's, kept across the bar's windows; the settings open at the
// capture's project.
class ModelNotchPort final : public NotchPort
{
    Q_OBJECT

public:
    explicit ModelNotchPort(AppModel &model, QObject *parent = nullptr);

    bool isSeen(const QUuid &id) const override;
    void markSeen(const QUuid &id) override;
    void openAnalysisSettings(const BugCapture &capture) override;

private:
    AppModel &m_model;
};

} // namespace tollix

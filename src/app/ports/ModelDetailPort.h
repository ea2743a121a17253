#pragma once

#include "app/ports/DetailPort.h"

namespace tollix {

class AppModel;

// The bug detail's port, answered by the model.
class ModelDetailPort final : public DetailPort
{
    Q_OBJECT

public:
    explicit ModelDetailPort(AppModel &model, QObject *parent = nullptr);

    std::optional<BugCapture> capture(const QUuid &id) const override;
    void updateCapture(const BugCapture &capture) override;
    QList<InputEvent> events(const QUuid &id) const override;
    void loadEvents(const BugCapture &capture) override;
    std::optional<QString> sessionName(const BugCapture &capture) const override;
    std::optional<QString> clipPath(const BugCapture &capture) const override;
    std::optional<IssueProvider> tracker(const BugCapture &capture) const override;
    double postRollSeconds() const override;
    void setTrim(const QUuid &id, double start, double end) override;
    QCoro::Task<IssueLink> fileIssue(QUuid id) override;
    QString filingFailureText(const std::exception_ptr &failure) const override;
    void showIntegrationsSettings() override;
    bool cinemaMode() const override;
    void setCinemaMode(bool on) override;

private:
    AppModel &m_model;
};

} // namespace tollix

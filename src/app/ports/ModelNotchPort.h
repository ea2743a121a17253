#pragma once

#include "app/ports/ModelReportEditPort.h"
#include "app/ports/NotchPort.h"

namespace tollix {

// The review bar's port, answered by the model.
class ModelNotchPort final : public ModelReportEditPort<NotchPort>
{
    Q_OBJECT

public:
    explicit ModelNotchPort(AppModel &model, QObject *parent = nullptr);

    bool showsReviewBar() const override;
    QList<BugCapture> visibleCaptures() const override;
    void deleteCapture(const QUuid &id) override;
    bool isSeen(const QUuid &id) const override;
    void markSeen(const QUuid &id) override;
    qint64 unseenCount() const override;
    std::optional<QUuid> runningAnalysis() const override;
    QString analysisModelName() const override;
    std::optional<QString> thumbnailPath(const BugCapture &capture) const override;
};

} // namespace tollix

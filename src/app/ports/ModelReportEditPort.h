#pragma once

#include "app/ports/ReportEditPort.h"

namespace tollix {

class AppModel;

// The report editors' part of a window's port, answered by the model:
// Port is the window's port (ReportPort, NotchPort), which extends
// ReportEditPort.
template<typename Port> class ModelReportEditPort : public Port
{
public:
    explicit ModelReportEditPort(AppModel &model, QObject *parent = nullptr);

    std::optional<BugCapture> capture(const QUuid &id) const override;
    void editCapture(const BugCapture &capture) override;
    std::optional<QString> clipPath(const BugCapture &capture) const override;
    std::optional<QString> evidenceClipPath(const BugCapture &capture) const override;
    std::optional<QString> evidenceImagePath(const BugCapture &capture) const override;
    void openAnalysisSettings(const BugCapture &capture) override;

protected:
    AppModel &m_model;
};

} // namespace tollix

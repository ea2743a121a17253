#pragma once

#include "app/ports/ProjectWindowPort.h"

namespace tollix {

class AppModel;

// The settings window's other windows, as the model asks the shell for
// them.
class ModelProjectWindowPort final : public ProjectWindowPort
{
public:
    explicit ModelProjectWindowPort(AppModel &model);

    void revealCapture(const CaptureSummary &capture) override;
    void showInBugsWindow(const CaptureSummary &capture) override;
    void openNewProject() override;

private:
    AppModel &m_model;
};

} // namespace tollix

#pragma once

#include "app/hotkeys/HotKeysHub.h"

namespace tollix {

class AppModel;

// The hot keys' view of the model. Main thread.
class ModelHotKeysHub : public HotKeysHub
{
public:
    explicit ModelHotKeysHub(AppModel &model) : m_model(model) {}

    void markBug() override;
    bool isToolWheelOpen() const override;
    void closeToolWheel() override;
    void showToolWheel() override;
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration) override;
    void clearProblem(FixableProblem::Key key) override;

private:
    AppModel &m_model;
};

} // namespace tollix

#include "app/hotkeys/ModelHotKeysHub.h"

#include "app/AppModel.h"
#include "app/AppWindows.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/problems/ProblemsController.h"

namespace tollix {

void ModelHotKeysHub::markBug()
{
    m_model.marking().markBug(MarkRequest{});
}

bool ModelHotKeysHub::isToolWheelOpen() const
{
    ToolWheelPanel *wheel = m_model.m_services.toolWheel;
    return wheel && wheel->isOpen();
}

void ModelHotKeysHub::closeToolWheel()
{
    if (ToolWheelPanel *wheel = m_model.m_services.toolWheel)
        wheel->close();
}

void ModelHotKeysHub::showToolWheel()
{
    m_model.markup().showToolWheel();
}

void ModelHotKeysHub::reportProblem(const FixableProblem &problem, bool toastAllowed,
                                    double duration)
{
    m_model.fixableProblems().reportProblem(problem, toastAllowed, duration);
}

void ModelHotKeysHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

} // namespace tollix

#include "app/ports/ModelProjectWindowPort.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"

namespace tollix {

ModelProjectWindowPort::ModelProjectWindowPort(AppModel &model) : m_model(model) {}

void ModelProjectWindowPort::revealCapture(const CaptureSummary &capture)
{
    m_model.bugList().revealBug(capture);
}

void ModelProjectWindowPort::showInBugsWindow(const CaptureSummary &capture)
{
    m_model.bugList().selectBug(capture);
    m_model.openBugsWindow();
}

void ModelProjectWindowPort::openNewProject()
{
    m_model.openNewProjectWindow();
}

} // namespace tollix

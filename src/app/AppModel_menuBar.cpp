#include "app/AppModel.h"

namespace tollix {

void AppModel::openBugsWindow()
{
    emit bugsWindowRequested();
}

void AppModel::openNewProjectWindow()
{
    emit newProjectWindowRequested();
}

} // namespace tollix

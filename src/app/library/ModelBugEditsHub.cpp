#include "app/library/ModelBugEditsHub.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"

namespace tollix {

std::optional<BugCapture> ModelBugEditsHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

void ModelBugEditsHub::storeBugInPlace(const BugCapture &capture)
{
    m_model.library().storeBugInPlace(capture);
}

void ModelBugEditsHub::saveBug(const BugCapture &capture)
{
    m_model.library().saveBug(capture);
}

QDateTime ModelBugEditsHub::now() const
{
    return m_model.now();
}

} // namespace tollix

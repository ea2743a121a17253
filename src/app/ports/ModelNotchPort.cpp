#include "app/ports/ModelNotchPort.h"

#include "app/AppModel.h"

namespace tollix {

ModelNotchPort::ModelNotchPort(AppModel &model, QObject *parent) : NotchPort(parent), m_model(model)
{
    connect(&model, &AppModel::notchSeenBugIDsChanged, this, &NotchPort::seenChanged);
}

bool ModelNotchPort::isSeen(const QUuid &id) const
{
    return m_model.notchSeenBugIDs().contains(id);
}

void ModelNotchPort::markSeen(const QUuid &id)
{
    if (m_model.notchSeenBugIDs().contains(id))
        return;
    QSet<QUuid> seen = m_model.notchSeenBugIDs();
    seen.insert(id);
    m_model.setNotchSeenBugIDs(seen);
}

void ModelNotchPort::openAnalysisSettings(const BugCapture &capture)
{
    m_model.openProblemPlace(m_model.analysisSettingsPlace(capture));
}

} // namespace tollix

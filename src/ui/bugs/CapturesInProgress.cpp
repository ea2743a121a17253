#include "ui/bugs/CapturesInProgress.h"

#include "app/library/CaptureLibrary.h"
#include "ui/bugs/RecordingToolbarState.h"

namespace tollix {

CapturesInProgress::CapturesInProgress(const CaptureLibrary &library, QObject *parent)
    : QObject(parent), m_library(library),
      m_changes(library,
                {[this](const QUuid &id, qsizetype position) { placed(id, position); },
                 [this](const QUuid &id) { m_inProgress.remove(id); }, [this] { m_stale = true; }})
{}

qsizetype CapturesInProgress::count() const
{
    if (m_stale) {
        m_stale = false;
        m_inProgress.clear();
        for (const CaptureSummary &capture : m_library.bugs()) {
            if (RecordingToolbarState::isInProgress(capture.status))
                m_inProgress.insert(capture.id);
        }
    }
    return m_inProgress.size();
}

void CapturesInProgress::placed(const QUuid &id, qsizetype position)
{
    if (RecordingToolbarState::isInProgress(m_library.bugs().at(position).status))
        m_inProgress.insert(id);
    else
        m_inProgress.remove(id);
}

} // namespace tollix

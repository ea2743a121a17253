#pragma once

#include "model/BugCapture.h"
#include "model/IssueLink.h"
#include "model/Session.h"
#include "storage/LibraryStore.h"

#include <QPointer>
#include <QUuid>

#include <optional>

namespace tollix {

class CaptureLibrary;

// Records the issue a filing created on its capture, however late the
// tracker answers: through the library while it is there, else straight
// into the capture's bug.json. The issue exists on the tracker either way;
// a capture that does not know it would be filed a second time. Made when
// the filing starts, on the main thread.
class IssueLinkRecorder
{
public:
    IssueLinkRecorder(CaptureLibrary &library, const QUuid &id);

    // Appends link to the capture's issues; false when the capture is gone
    // (deleted meanwhile) or its record could not be written.
    bool record(const IssueLink &link) const;

private:
    bool recordOnDisk(const IssueLink &link) const;

    QPointer<CaptureLibrary> m_library;
    QUuid m_id;
    // A copy: the library's own store goes with the library.
    LibraryStore m_store;
    std::optional<BugCapture> m_capture;
    std::optional<Session> m_session;
};

} // namespace tollix

#include "app/library/IssueLinkRecorder.h"

#include "app/library/CaptureLibrary.h"
#include "model/AppLog.h"
#include "model/JsonCoding.h"
#include "storage/LibraryError.h"

#include <QFile>
#include <QFileInfo>

namespace tollix {

namespace {

// The capture's bug.json as it is on disk now; none when it is gone, is a
// link or cannot be read.
std::optional<BugCapture> storedCapture(const LibraryStore &store, const BugCapture &capture,
                                        const Session &session)
{
    const std::optional<QString> folder = store.bugFolderPath(capture, session);
    if (!folder || QFileInfo(*folder).isSymLink())
        return std::nullopt;
    QFile file(*folder + QStringLiteral("/bug.json"));
    if (QFileInfo(file).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        BugCapture stored = BugCapture::fromJson(json::parseDocument(file.readAll()));
        stored.folderName = capture.folderName;
        stored.sessionID = session.id;
        return stored;
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

} // namespace

IssueLinkRecorder::IssueLinkRecorder(CaptureLibrary &library, const QUuid &id)
    : m_library(&library), m_id(id), m_store(library.store()), m_capture(library.bug(id))
{
    if (m_capture)
        m_session = library.session(m_capture->sessionID);
}

bool IssueLinkRecorder::record(const IssueLink &link) const
{
    if (!m_library)
        return recordOnDisk(link);
    // Edits made while the request ran are kept; a deleted capture gets nothing.
    std::optional<BugCapture> current = m_library->bug(m_id);
    if (!current)
        return false;
    current->issues.append(link);
    m_library->updateBug(*current);
    return true;
}

bool IssueLinkRecorder::recordOnDisk(const IssueLink &link) const
{
    if (!m_capture || !m_session)
        return false;
    std::optional<BugCapture> stored = storedCapture(m_store, *m_capture, *m_session);
    if (!stored) {
        AppLog::store().error(QStringLiteral("Issue %1 of bug #%2 came back after its capture "
                                             "was gone; not recorded"),
                              logPublic(link.identifier), m_capture->number);
        return false;
    }
    stored->issues.append(link);
    try {
        m_store.saveBug(*stored, *m_session);
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Issue %1 of bug #%2 could not be recorded: %3"),
                              logPublic(link.identifier), m_capture->number, error.description());
        return false;
    }
    AppLog::store().info(QStringLiteral("Issue %1 came back after bug #%2 was closed; recorded"),
                         logPublic(link.identifier), m_capture->number);
    return true;
}

} // namespace tollix

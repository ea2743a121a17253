#pragma once

#include "model/BugCapture.h"
#include "model/Project.h"
#include "model/Session.h"
#include "storage/LibraryStore.h"

#include <optional>

namespace tollix::test {

// Records of a test library written the way the application writes them.

// A session folder with its session.json, and the session.
Session writeSession(const LibraryStore &store, const QString &name, const QDateTime &start,
                     std::optional<QUuid> projectID = std::nullopt, bool ended = true);
// A capture of session, in memory only.
BugCapture makeCapture(const Session &session, qint64 number, const BugStatus &status);
// A capture of session written as bug.json.
BugCapture writeCapture(const LibraryStore &store, const Session &session, qint64 number,
                        const BugStatus &status, bool withClip = false);
// A capture of session saved for later, 90 s into it, whose clip is seconds
// of FFmpeg's 160x90 test picture with a key frame every second (so that cuts
// land near their times). Its folder and clip are on disk, bug.json is not.
BugCapture writeTestClipCapture(const LibraryStore &store, const Session &session, int seconds,
                                double markOffset);
Project makeProject(const QString &name, const QDateTime &createdAt);
// The bug.json on disk, read back.
std::optional<BugCapture> readCapture(const LibraryStore &store, const BugCapture &capture,
                                      const Session &session);

} // namespace tollix::test

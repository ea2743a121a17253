#pragma once

#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/Session.h"
#include "storage/LibraryStore.h"

#include <QList>
#include <QString>

// One capture exported as a folder that people and tools can read without
// Tollix: the report as Markdown and JSON, the raw records, the recording and
// whichever evidence files the capture has.
namespace tollix::BugBundle {

// The staging folders' names in the temporary folder begin with it.
inline constexpr const char *stagingPrefix = "tollix-export-";

// Writes the bundle for capture into destinationFolder and returns the
// bundle folder's path ("Tollix-bug-<number>-<first six of the id>"). The
// bundle is put together in a staging folder under the system's temporary
// folder and moved into place only when complete, so a failure never leaves
// a partial bundle under the final name and an earlier bundle stays as it was
// until the last step replaces it. Throws FileError when the report, the
// records, the recording or the final move cannot be written; evidence files
// that cannot be copied are listed in INCOMPLETE.txt instead.
QString exportBundle(const BugCapture &capture, const Session &session, const LibraryStore &store,
                     const QList<InputEvent> &events, const QString &destinationFolder);

// The Markdown guide to the bundle's files at the end of report.md.
QString folderContents(const BugCapture &capture, bool clipExists);

// "Tollix-bug-12-3F2A9C".
QString folderName(const BugCapture &capture);

} // namespace tollix::BugBundle

#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace tollix {

// Shows path selected in the desktop's file manager, through the session
// bus's org.freedesktop.FileManager1; where no file manager answers there,
// opens the folder that holds it (a folder itself is opened) with the
// desktop's launcher, xdg-open. Nothing waits on the main thread: the bus
// and the launcher answer later, each within a limit. The answer is why
// nothing showed it (the launcher's own words where it gave some), or
// nothing when a file manager took it or the launcher is still at work
// when its time is up.
QCoro::Task<std::optional<QString>> showInFileManager(QString path);

// The same for callers that need no answer; a failure is logged.
void revealInFileManager(const QString &path);

} // namespace tollix

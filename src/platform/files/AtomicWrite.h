#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace tollix::platform {

// Writes the whole of data to path through a temporary file in the same
// folder that then replaces the destination: a reader sees the old file or the
// new one, never a part. The folder is reached as
// GuardedRoots::openFolder reaches it, and a link at path is replaced,
// never followed. The new file gets mode when given, else the mode of
// the file it replaces, else what the umask allows. Returns false and fills
// error on failure (a full disk is named as such); the destination is then
// left as it was.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &data,
                                       QString *error = nullptr,
                                       std::optional<mode_t> mode = std::nullopt);

} // namespace tollix::platform

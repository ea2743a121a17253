#pragma once

#include <QByteArray>
#include <QString>

namespace tollix::platform {

// Writes the whole of data to path through a temporary file in the same
// folder that then replaces the destination: a reader sees the old file or the
// new one, never a part. Returns false and fills error on failure; the
// destination is then left as it was.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &data,
                                       QString *error = nullptr);

} // namespace tollix::platform

#include "platform/files/AtomicWrite.h"

#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"

#include <QFileInfo>

namespace tollix::platform {

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error,
                         std::optional<mode_t> mode)
{
    const QFileInfo target(path);
    const FolderDescriptor folder =
        GuardedRoots::openFolder(target.absolutePath(), std::nullopt, error);
    return folder.isValid() && folder.writeFile(target.fileName(), data, error, mode);
}

} // namespace tollix::platform

#pragma once

// What a benchmark's model stands on: settings and a library in a folder of
// their own, gone when the benchmark ends. Header only.

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QTemporaryDir>

namespace tollix::bench {

// Windows are drawn off screen unless the caller chose a platform.
inline void drawOffScreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

struct BenchStores
{
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    LibraryStore store{folder.filePath(QStringLiteral("library"))};
};

} // namespace tollix::bench

#pragma once

#include <QString>

namespace tollix {

// Shows path selected in the desktop's file manager, through the session
// bus's org.freedesktop.FileManager1; where no file manager answers there,
// opens the folder that holds it (a folder itself is opened).
void revealInFileManager(const QString &path);

} // namespace tollix

#pragma once

#include <QString>

namespace tollix::HomePath {

// path with the home folder written as "~" when path is the home folder or
// lies inside it; any other path unchanged. Only a whole folder name counts:
// a home of /home/al leaves /home/alice as it is.
QString shortened(const QString &path, const QString &home);

} // namespace tollix::HomePath

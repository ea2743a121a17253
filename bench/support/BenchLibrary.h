#pragma once

#include <QString>

namespace tollix::bench {

// The large library the loading benchmarks read: captures copied from the
// rich fixture capture, in sessions spread over four projects.
constexpr int sessionCount = 200;
constexpr int capturesPerSession = 50;

void buildLibrary(const QString &root, int sessions = sessionCount,
                  int capturesEach = capturesPerSession);

} // namespace tollix::bench

#pragma once

#include <QString>

namespace tollix {

class AppSettings;

// The model an analysis runs with, as the windows name it: the chosen cloud
// model, or with the coding agent its own model (the one chosen for it, else
// the agent's name, which stands for its default).
QString analysisModelName(const AppSettings &settings);

} // namespace tollix

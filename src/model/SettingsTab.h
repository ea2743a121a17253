#pragma once

namespace tollix {

// The tabs of the settings view.
enum class SettingsTab { recording, ai, integrations, privacy };

} // namespace tollix

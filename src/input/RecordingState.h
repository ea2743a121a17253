#pragma once

namespace tollix {

// Where the rolling recording stands.
enum class RecordingState { idle, starting, recording, stopping };

} // namespace tollix

#pragma once

namespace tollix {

// The steps of the setup window, by their index.
enum class OnboardingStep { fixHandoff = 1, agent = 2, project = 3, permissions = 4 };

} // namespace tollix

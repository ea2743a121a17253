#pragma once

#include "platform/clock/TimerSource.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tollix {

// Where one side of the logo's bug stands: the ear's and the legs' rotation
// in degrees (positive turns clockwise) and the legs' sideways shift.
struct TollixLogoPose
{
    double earAngle = 0;
    double legAngle = 0;
    double legOffset = 0;

    bool operator==(const TollixLogoPose &) const = default;
};

// The logo's hover wiggle: each side swings out, back past rest and home
// again, the right side 40 ms after the left. Starting again snaps both
// sides to rest first. The poses go to animate, which moves a side to a pose
// over the given seconds (0: at once).
class TollixLogoWiggle
{
public:
    enum class Side { left, right };
    using Animate = std::function<void(Side side, const TollixLogoPose &pose, double seconds)>;

    TollixLogoWiggle(platform::TimerSource &timers, Animate animate);
    ~TollixLogoWiggle();
    TollixLogoWiggle(const TollixLogoWiggle &) = delete;
    TollixLogoWiggle &operator=(const TollixLogoWiggle &) = delete;

    void start();
    // Stops both sides where their last animation leaves them.
    void cancel();
    bool isRunning() const;

private:
    void runStep(Side side, int step);

    platform::TimerSource &m_timers;
    Animate m_animate;
    std::array<std::shared_ptr<platform::ScheduledCall>, 2> m_pending;
};

} // namespace tollix

#include "ui/kit/TollixLogoWiggle.h"

namespace tollix {

namespace {

struct WiggleStep
{
    double earAngle;
    double legAngle;
    double legOffset;
    double seconds;
    // The pause before the next step; the last step has none.
    double wait;
};

constexpr std::array<WiggleStep, 3> steps{{
    {16, 4, 1, 0.165, 0.165},
    {-8, -2, -0.5, 0.1925, 0.193},
    {0, 0, 0, 0.1925, 0},
}};

constexpr double rightSideDelay = 0.040;

int indexOf(TollixLogoWiggle::Side side)
{
    return side == TollixLogoWiggle::Side::left ? 0 : 1;
}

} // namespace

TollixLogoWiggle::TollixLogoWiggle(platform::TimerSource &timers, Animate animate)
    : m_timers(timers), m_animate(std::move(animate))
{}

TollixLogoWiggle::~TollixLogoWiggle()
{
    cancel();
}

void TollixLogoWiggle::start()
{
    cancel();
    m_animate(Side::left, {}, 0);
    m_animate(Side::right, {}, 0);
    runStep(Side::left, 0);
    m_pending[indexOf(Side::right)] =
        m_timers.schedule(rightSideDelay, [this] { runStep(Side::right, 0); });
}

void TollixLogoWiggle::cancel()
{
    for (std::shared_ptr<platform::ScheduledCall> &call : m_pending) {
        if (call)
            call->cancel();
        call.reset();
    }
}

bool TollixLogoWiggle::isRunning() const
{
    for (const std::shared_ptr<platform::ScheduledCall> &call : m_pending)
        if (call && call->isPending())
            return true;
    return false;
}

void TollixLogoWiggle::runStep(Side side, int step)
{
    const WiggleStep &values = steps[static_cast<size_t>(step)];
    const double sign = side == Side::left ? -1 : 1;
    m_animate(side, {values.earAngle * sign, values.legAngle * sign, values.legOffset * sign},
              values.seconds);
    std::shared_ptr<platform::ScheduledCall> &pending =
        m_pending[static_cast<size_t>(indexOf(side))];
    if (step + 1 < static_cast<int>(steps.size()))
        pending = m_timers.schedule(values.wait, [this, side, step] { runStep(side, step + 1); });
    else
        pending.reset();
}

} // namespace tollix

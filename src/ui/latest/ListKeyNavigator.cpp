#include "ui/latest/ListKeyNavigator.h"

namespace tollix {

namespace {

int wrapped(int index, int count)
{
    return ((index % count) + count) % count;
}

} // namespace

ListKeyNavigator::Outcome ListKeyNavigator::handle(Arrow arrow, const QString &characters,
                                                   std::optional<int> selection, int count,
                                                   double now)
{
    const std::optional<double> armedAt = gPressedAt;
    gPressedAt.reset();
    if (count < 1)
        return {};
    if (arrow == Arrow::down || (arrow == Arrow::none && characters == u"j"))
        return Outcome::moveTo(selection ? wrapped(*selection + 1, count) : 0);
    if (arrow == Arrow::up || (arrow == Arrow::none && characters == u"k"))
        return Outcome::moveTo(selection ? wrapped(*selection - 1, count) : count - 1);
    if (arrow != Arrow::none)
        return {};
    if (characters == u"G")
        return Outcome::moveTo(count - 1);
    if (characters == u"g") {
        gPressedAt = now;
        return {Outcome::Kind::consumed, 0};
    }
    if (characters == u"o" && armedAt) {
        const double waited = now - *armedAt;
        if (windowEnd == WindowEnd::included ? waited <= chordWindow : waited < chordWindow)
            return Outcome::moveTo(0);
    }
    return {};
}

} // namespace tollix

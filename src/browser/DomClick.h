#pragma once

#include "browser/ElementHit.h"

namespace tollix {

// A click or context-menu click that a page reported, with the host time
// (seconds) at which the report arrived.
struct DomClick
{
    ElementHit element;
    double time = 0;

    bool operator==(const DomClick &) const = default;
};

} // namespace tollix

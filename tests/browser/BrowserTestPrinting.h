#pragma once

#include "browser/DebuggingBrowser.h"
#include "browser/ElementHit.h"
#include "support/QtTextPrinting.h"

#include <ostream>

namespace tollix {

// Readable failure messages for reported page elements.
inline void PrintTo(const ElementHit &hit, std::ostream *out)
{
    const auto part = [](const std::optional<QString> &text) {
        return text ? '"' + text->toStdString() + '"' : std::string("none");
    };
    *out << "{selector " << part(hit.selector) << ", tag " << part(hit.tag) << ", text "
         << part(hit.text) << '}';
}

inline void PrintTo(const DebuggingBrowser &browser, std::ostream *out)
{
    *out << browser.name.toStdString() << " at " << browser.program.toStdString();
}

} // namespace tollix

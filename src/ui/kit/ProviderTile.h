#pragma once

#include "model/IssueProvider.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tollix {

// The small square in front of a tracker's, an agent's, Amp's or the
// shell's name: a monogram in ink on a fill, a kit symbol in ink on the fill
// when one is named, or, with a brand id, that brand's mark instead.
struct ProviderTile
{
    QString text;
    QColor fill;
    QColor ink;
    std::optional<QString> brandID;
    QString symbol = {};

    bool operator==(const ProviderTile &) const = default;

    static const ProviderTile &amp();
    static const ProviderTile &shell();
    static ProviderTile tracker(IssueProvider provider);
    // The tile of a coding agent by its id, compared exactly; unknown ids
    // get a grey tile with their first letter.
    static ProviderTile agent(const QString &id);
};

} // namespace tollix

#pragma once

#include "trackers/model/TrackerAttachment.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// A new issue as the filing workflow hands it to a tracker client.
struct TrackerIssueDraft
{
    QString title;
    // Markdown.
    QString body;
    // Label names to set; may be empty.
    QStringList labels;
    // 0 no priority, 1 urgent, 2 high, 3 medium, 4 low; sent by the Linear
    // client when present.
    std::optional<int> priority;
    // Uploaded and linked in this order.
    QList<TrackerAttachment> attachments;

    bool operator==(const TrackerIssueDraft &) const = default;
};

} // namespace tollix

#pragma once

#include <QByteArray>
#include <QString>

namespace tollix {

// One still frame taken from a capture's clip for an analysis.
struct SampledFrame
{
    // Seconds from the clip's first frame.
    double time = 0;
    QByteArray jpeg;
    // Why this moment was chosen, for the frame's caption; may be empty.
    QString reason;
    // The JPEG file's name inside the capture's frames folder.
    QString fileName;

    bool operator==(const SampledFrame &) const = default;
};

} // namespace tollix

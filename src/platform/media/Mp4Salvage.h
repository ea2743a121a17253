#pragma once

#include <QString>

namespace tollix::platform {

// Mends an MP4 file whose writing ended abruptly. A fragmented file (its
// index at the front, its frames in fragments after it) that a crash cut
// in the middle of a fragment is cut back to its last whole fragment: the
// part after it cannot be read, and left in place it makes readers fail or
// count frames that are not there. Other files are left alone.
class Mp4Salvage
{
public:
    enum class Outcome {
        // The file ends where its last box ends.
        whole,
        // The file was cut back to its last whole box.
        trimmed,
        // Not a fragmented file with a whole index, or not readable.
        notSalvageable,
    };

    // How far the file's whole top-level boxes reach (a fragment's header
    // counts only with the frames after it), and whether they include the
    // index ("moov").
    struct Layout
    {
        qint64 wholeLength = 0;
        qint64 fileLength = 0;
        bool hasIndex = false;
    };

    static Layout layout(const QString &path);
    // Cuts path back to its whole boxes when it holds an index; the
    // modification time stays what it was, as it tells when the file was
    // last written.
    static Outcome salvage(const QString &path);
};

} // namespace tollix::platform

#pragma once

#include <QByteArray>
#include <QList>

namespace tollix {

// Cuts a body that arrives in pieces into lines, as event streams are read:
// a line ends at CR LF, LF or CR, and the pieces may split a line, a
// multi-byte character or a CR LF pair anywhere. A line longer than the
// reader's limit fails the stream as soon as it passes it, so that a body
// without line ends is never kept whole.
//
//     LineReader lines;
//     for (const QByteArray &line : lines.feed(piece)) ...
//     for (const QByteArray &line : lines.finish()) ...
class LineReader
{
public:
    static constexpr qsizetype defaultLineLimit = 1024 * 1024;

    // lineLimit: the most bytes a line may have, its end not counted.
    explicit LineReader(qsizetype lineLimit = defaultLineLimit);

    // The lines that the piece completes, without their ends. Throws
    // NetworkError when a line grows past the limit.
    QList<QByteArray> feed(const QByteArray &piece);
    // The last line when the body ended without a line end; none otherwise.
    QList<QByteArray> finish();

private:
    // Adds the bytes to the line being read, unless it would grow too long.
    void extendLine(const char *bytes, qsizetype size);

    qsizetype m_lineLimit;
    QByteArray m_partial;
    // The previous piece ended in CR: an LF that starts this one belongs to it.
    bool m_afterCarriageReturn = false;
};

} // namespace tollix

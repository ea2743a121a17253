#pragma once

#include <QByteArray>
#include <QList>

namespace tollix {

// Cuts a body that arrives in pieces into lines, as event streams are read:
// a line ends at CR LF, LF or CR, and the pieces may split a line, a
// multi-byte character or a CR LF pair anywhere.
//
//     LineReader lines;
//     for (const QByteArray &line : lines.feed(piece)) ...
//     for (const QByteArray &line : lines.finish()) ...
class LineReader
{
public:
    // The lines that the piece completes, without their ends.
    QList<QByteArray> feed(const QByteArray &piece);
    // The last line when the body ended without a line end; none otherwise.
    QList<QByteArray> finish();

private:
    QByteArray m_partial;
    // The previous piece ended in CR: an LF that starts this one belongs to it.
    bool m_afterCarriageReturn = false;
};

} // namespace tollix

#include "platform/net/LineReader.h"

#include "platform/net/NetworkError.h"

namespace tollix {

LineReader::LineReader(qsizetype lineLimit) : m_lineLimit(lineLimit) {}

void LineReader::extendLine(const char *bytes, qsizetype size)
{
    if (m_partial.size() + size > m_lineLimit)
        throw NetworkError::lineTooLong(m_lineLimit);
    m_partial.append(bytes, size);
}

QList<QByteArray> LineReader::feed(const QByteArray &piece)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    if (m_afterCarriageReturn && piece.startsWith('\n'))
        start = 1;
    m_afterCarriageReturn = false;
    for (qsizetype at = start; at < piece.size(); ++at) {
        const char byte = piece.at(at);
        if (byte != '\n' && byte != '\r')
            continue;
        extendLine(piece.constData() + start, at - start);
        lines.append(std::exchange(m_partial, {}));
        if (byte == '\r') {
            if (at + 1 == piece.size())
                m_afterCarriageReturn = true;
            else if (piece.at(at + 1) == '\n')
                ++at;
        }
        start = at + 1;
    }
    extendLine(piece.constData() + start, piece.size() - start);
    return lines;
}

QList<QByteArray> LineReader::finish()
{
    m_afterCarriageReturn = false;
    if (m_partial.isEmpty())
        return {};
    return {std::exchange(m_partial, {})};
}

} // namespace tollix

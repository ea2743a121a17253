#include "browser/PageBudget.h"

#include <QString>

namespace tollix {

bool PageBudget::admit(Stream stream, double time, Keep keep)
{
    const auto index = static_cast<qsizetype>(stream);
    Second &second = m_seconds[index];
    if (time >= second.start + window) {
        close(stream);
        second.start = time;
    }
    if (second.kept < perSecond[index]) {
        ++second.kept;
        return true;
    }
    ++second.over;
    second.newestTime = time;
    second.newest = std::move(keep);
    return false;
}

void PageBudget::close(Stream stream)
{
    Second &second = m_seconds[static_cast<qsizetype>(stream)];
    if (second.over > 0)
        m_ended.append({stream, second.over - 1, second.newestTime, std::move(second.newest)});
    second = Second{};
}

QList<PageBudget::Overflow> PageBudget::takeEnded(double now)
{
    for (qsizetype index = 0; index < streamCount; ++index) {
        if (now >= m_seconds[index].start + window)
            close(static_cast<Stream>(index));
    }
    return std::exchange(m_ended, {});
}

QList<PageBudget::Overflow> PageBudget::takeAll()
{
    for (qsizetype index = 0; index < streamCount; ++index)
        close(static_cast<Stream>(index));
    return std::exchange(m_ended, {});
}

QString PageBudget::streamName(Stream stream)
{
    switch (stream) {
    case Stream::console:
        return QStringLiteral("console messages");
    case Stream::errors:
        return QStringLiteral("errors");
    case Stream::requests:
        return QStringLiteral("requests");
    case Stream::bodies:
        return QStringLiteral("response bodies");
    case Stream::clicks:
        return QStringLiteral("clicks");
    }
    return {};
}

} // namespace tollix

#pragma once

#include <QList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <limits>

namespace tollix {

// How much of what one page sends is kept, second by second, so that a page
// that logs, throws, requests or calls the click binding in a loop costs a
// bounded amount of memory and work. In each second of a stream (counted
// from the first message that opens it) the first messages up to the
// stream's limit are kept at once. The rest are dropped, all but the newest:
// that one is held and kept once its second is over, together with the
// count of the others.
//
// Times are host seconds given by the caller, never earlier than the last
// one given. One thread.
class PageBudget
{
public:
    enum class Stream { console, errors, requests, bodies, clicks };
    static constexpr qsizetype streamCount = 5;

    // Messages of each stream kept at once in one second of one page, in
    // the order of Stream. Each second of a stream keeps one more (its
    // newest) beyond these when it dropped some.
    static constexpr std::array<int, streamCount> perSecond{40, 20, 40, 8, 10};
    static constexpr double window = 1.0;

    // What keeps a held message once it is let through.
    using Keep = std::function<void()>;

    // A second of a stream that ended with messages dropped.
    struct Overflow
    {
        Stream stream = Stream::console;
        // Dropped messages, besides the newest, which is kept.
        qint64 dropped = 0;
        // When the newest arrived.
        double time = 0;
        Keep newest;
    };

    // Whether the message of stream that arrived at time is kept at once.
    // When not, keep is held as the newest of its second, in place of the
    // one held before.
    bool admit(Stream stream, double time, Keep keep);
    // The seconds over at now that dropped messages, in the order they
    // ended.
    QList<Overflow> takeEnded(double now);
    // Every second that dropped messages, over or not: the page is gone or
    // no longer followed.
    QList<Overflow> takeAll();

    // The name of the stream's messages in the record of dropped ones.
    static QString streamName(Stream stream);

private:
    struct Second
    {
        double start = -std::numeric_limits<double>::infinity();
        int kept = 0;
        // Messages beyond the limit, the held newest among them.
        qint64 over = 0;
        double newestTime = 0;
        Keep newest;
    };

    void close(Stream stream);

    std::array<Second, streamCount> m_seconds;
    QList<Overflow> m_ended;
};

} // namespace tollix

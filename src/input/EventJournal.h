#pragma once

#include "model/InputEvent.h"
#include "platform/queue/SerialQueue.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace tollix {

// The running recording's events, kept in a file beside the buffer as they
// come, so that a run that ends abruptly leaves them for the next start to
// give to the captures it recovers. Append-only, one JSON object a line:
// the event and the offset from host time to wall-clock time when it was
// recorded (host time does not outlive the run). An edited event is written
// again; its last line counts.
//
// Any thread may record; lines wait in memory and reach the file about once
// a second, on the journal's own queue. Losing that last second to a crash
// is the price of not writing every event as it comes.
class EventJournal
{
public:
    static QString fileName() { return QStringLiteral("events.jsonl"); }

    // How long recorded lines wait for the next write.
    static constexpr int flushIntervalMs = 1000;
    static constexpr qint64 defaultCompactionBytes = 8 * 1024 * 1024;

    explicit EventJournal(QString path, qint64 compactionBytes = defaultCompactionBytes);
    // Writes the lines still waiting.
    ~EventJournal();

    EventJournal(const EventJournal &) = delete;
    EventJournal &operator=(const EventJournal &) = delete;

    const QString &path() const { return m_path; }

    // Queues event for the next write; wallOffset is wall-clock seconds
    // since the epoch minus host seconds, now.
    void record(const InputEvent &event, double wallOffset);
    void record(const InputEvent &event);
    // Drops the waiting lines and empties the file.
    void clear();
    // Events that ended before cutoff (host seconds) are no longer needed:
    // the file is rewritten without them whenever a write leaves it larger
    // than compactionBytes.
    void forgetBefore(double cutoff);
    // Writes the waiting lines now and returns once they are on disk (for
    // tests and for stopping).
    void flushNow();

    // The journal at path with its times on the wall clock (seconds since
    // the epoch), in time order, one event per id. Lines that cannot be
    // read (the last one, cut by a crash) are skipped; a missing file is no
    // events.
    static QList<InputEvent> read(const QString &path);

private:
    void writePending();
    void compact(double cutoff);

    QString m_path;
    qint64 m_compactionBytes;
    std::mutex m_lock;
    QByteArrayList m_pending;
    bool m_writeQueued = false;
    std::optional<double> m_cutoff;
    platform::SerialQueue m_writer{QStringLiteral("com.tollix.eventjournal")};
};

} // namespace tollix

#pragma once

#include <QSet>
#include <QString>

#include <array>
#include <mutex>

namespace tollix {

// Equal texts read from many records kept as one shared string: a library of
// thousands of captures repeats the same file names, models, environment
// values and tracker names in every record. While a Scope is open on a
// thread, every string the JSON decoder reads there goes through its pool.
// Any thread; a pool is meant to live for one load, so that the texts of
// captures deleted later are not held.
class StringPool
{
    // A text with its hash worked out once for every set it is looked up in:
    // hashing the long texts of a record several times cost more than
    // reading them.
    struct HashedText
    {
        size_t hash;
        QString text;
        friend bool operator==(const HashedText &a, const HashedText &b)
        {
            return a.hash == b.hash && a.text == b.text;
        }
        friend size_t qHash(const HashedText &key, size_t seed) noexcept { return key.hash ^ seed; }
    };

public:
    StringPool() = default;
    StringPool(const StringPool &) = delete;
    StringPool &operator=(const StringPool &) = delete;

    // The pool's string equal to text, text itself when it is the first.
    QString intern(const QString &text);
    qsizetype size() const;

    // Makes pool the one of the calling thread until it closes, restoring
    // the one before. The scope remembers the pooled texts it has met, so
    // that a text its thread reads again is found without taking a lock.
    class Scope
    {
    public:
        explicit Scope(StringPool &pool);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        friend class StringPool;
        StringPool &m_pool;
        Scope *m_previous;
        QSet<HashedText> m_met;
    };

    // The calling thread's pool; none outside a Scope.
    static StringPool *current();

private:
    QString internShared(const HashedText &key, bool *repeated = nullptr);

    // Split by hash, so threads reading side by side seldom wait on each
    // other.
    struct Shard
    {
        mutable std::mutex mutex;
        QSet<HashedText> strings;
    };
    std::array<Shard, 16> m_shards;
};

} // namespace tollix

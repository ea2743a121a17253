#include "model/StringPool.h"

#include <limits>

namespace tollix {

namespace {

thread_local StringPool::Scope *currentScope = nullptr;

} // namespace

QString StringPool::intern(const QString &text)
{
    // Empty strings share nothing to begin with.
    if (text.isEmpty())
        return text;
    const HashedText key{qHash(text), text};
    Scope *scope = currentScope;
    if (!scope || &scope->m_pool != this)
        return internShared(key);
    // Threads reading side by side meet the same few texts in every record;
    // asking the shared pool each time had them queue on its locks.
    const auto met = scope->m_met.constFind(key);
    if (met != scope->m_met.cend())
        return met->text;
    bool repeated = false;
    QString pooled = internShared(key, &repeated);
    // Only texts seen before are likely to come again; the rest would only
    // grow the scope's set.
    if (repeated)
        scope->m_met.insert({key.hash, pooled});
    return pooled;
}

QString StringPool::internShared(const HashedText &key, bool *repeated)
{
    // The sets place a text by the low bits of its hash; the shard takes the
    // high ones, so that each shard's set still spreads over all its buckets.
    constexpr int shardBits = 4;
    static_assert(std::tuple_size_v<decltype(m_shards)> == 1 << shardBits);
    Shard &shard = m_shards[key.hash >> (std::numeric_limits<size_t>::digits - shardBits)];
    const std::lock_guard lock(shard.mutex);
    const auto found = shard.strings.constFind(key);
    if (found != shard.strings.cend()) {
        if (repeated)
            *repeated = true;
        return found->text;
    }
    shard.strings.insert(key);
    return key.text;
}

qsizetype StringPool::size() const
{
    qsizetype total = 0;
    for (const Shard &shard : m_shards) {
        const std::lock_guard lock(shard.mutex);
        total += shard.strings.size();
    }
    return total;
}

StringPool::Scope::Scope(StringPool &pool) : m_pool(pool), m_previous(currentScope)
{
    currentScope = this;
}

StringPool::Scope::~Scope()
{
    currentScope = m_previous;
}

StringPool *StringPool::current()
{
    return currentScope ? &currentScope->m_pool : nullptr;
}

} // namespace tollix

#pragma once

#include <QtGlobal>

#include <atomic>

namespace tollix {

// Counts the changes to what the read-only MCP tools read. Moved on the
// thread the captures live on, in the same step as the change it counts;
// read from any thread.
class HandoffRevision
{
public:
    void advance() { m_value.fetch_add(1, std::memory_order_acq_rel); }
    quint64 current() const { return m_value.load(std::memory_order_acquire); }

private:
    std::atomic<quint64> m_value{0};
};

} // namespace tollix

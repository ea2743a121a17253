#pragma once

#include <memory>

namespace tollix::test {

// Watches the session's PipeWire server for the desktop's screen cast
// streams (nodes of class Stream/Output/Video) coming and going, on a
// PipeWire thread of its own, so that no stream that lives only briefly
// goes unseen.
class CastNodeWatch
{
public:
    // Connects to the PipeWire server of XDG_RUNTIME_DIR; throws
    // std::runtime_error when it cannot.
    CastNodeWatch();
    ~CastNodeWatch();
    CastNodeWatch(const CastNodeWatch &) = delete;
    CastNodeWatch &operator=(const CastNodeWatch &) = delete;

    // Whether the server has listed what it had when the watch began.
    bool isSynced() const;
    // Streams that appeared since the watch began, and those there now.
    int appeared() const;
    int present() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tollix::test

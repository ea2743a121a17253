#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tollix {

// One process at a time works on a library: an exclusive flock on a lock
// file inside it, held for as long as the object lives (to the end of the
// process). A second copy of Tollix started on the same library, whatever
// runtime folder it has, is refused and told which process holds it.
//
// The lock file is empty and never rewritten; the holder is found in the
// kernel's list of locks.
class LibraryLock
{
public:
    static constexpr const char *fileName = ".tollix.lock";

    // What a refused take learnt.
    struct Refusal
    {
        // The process that holds the library; nothing when it cannot tell.
        std::optional<qint64> holder;
        // For the user: who holds it and what to do.
        QString message;
    };

    ~LibraryLock();
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    // Takes the library at root for this process, making the folder (0700)
    // when it is missing. Nothing when another process holds it, with why
    // in refusal. A library that cannot hold a lock file (a read-only disk,
    // a library a newer Tollix wrote and that has none yet) is taken
    // without one: nothing is written to it then anyway.
    static std::unique_ptr<LibraryLock> take(const QString &root, Refusal *refusal = nullptr);

    // The process holding the lock file at path, from /proc/locks.
    static std::optional<qint64> holderOf(const QString &path);

private:
    explicit LibraryLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

} // namespace tollix

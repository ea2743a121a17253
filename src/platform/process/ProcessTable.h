#pragma once

#include <sys/types.h>

namespace tollix::platform {

// Calls visit for every process whose parent is parent, as /proc lists them
// now. Uses only calls that are safe between fork and exec, and allocates
// nothing, so a forked child of a threaded process may call it.
void forEachChildOf(pid_t parent, void (*visit)(pid_t child, void *context), void *context);

// The same for any callable taking the child's process id; it must be as
// careful as the caller's situation asks.
template<typename Visit> void forEachChildOf(pid_t parent, Visit &visit)
{
    forEachChildOf(
        parent, [](pid_t child, void *context) { (*static_cast<Visit *>(context))(child); },
        &visit);
}

} // namespace tollix::platform

#include "platform/process/ProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tollix::platform {

namespace {

pid_t numberOf(const char *text)
{
    pid_t number = 0;
    if (*text == '\0')
        return -1;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return -1;
        number = number * 10 + (*text - '0');
    }
    return number;
}

// The parent of the process named entry in /proc, read from its stat file
// ("pid (name) state ppid ..."; the name may hold blanks and parentheses).
pid_t parentOf(int proc, const char *entry)
{
    char path[64];
    size_t length = 0;
    for (; entry[length] && length < 40; ++length)
        path[length] = entry[length];
    const char suffix[] = "/stat";
    for (size_t i = 0; i < sizeof suffix; ++i)
        path[length + i] = suffix[i];
    const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char stat[512];
    const ssize_t size = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (size <= 0)
        return -1;
    stat[size] = '\0';
    const char *end = nullptr;
    for (const char *at = stat; *at; ++at)
        if (*at == ')')
            end = at;
    if (!end || !end[1] || !end[2] || !end[3])
        return -1;
    pid_t parent = 0;
    for (const char *at = end + 4; *at >= '0' && *at <= '9'; ++at)
        parent = parent * 10 + (*at - '0');
    return parent;
}

} // namespace

void forEachChildOf(pid_t parent, void (*visit)(pid_t child, void *context), void *context)
{
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    alignas(dirent64) char entries[4096];
    for (;;) {
        const ssize_t size = ::getdents64(proc, entries, sizeof entries);
        if (size <= 0)
            break;
        for (ssize_t at = 0; at < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            const pid_t pid = numberOf(entry->d_name);
            if (pid > 0 && parentOf(proc, entry->d_name) == parent)
                visit(pid, context);
        }
    }
    ::close(proc);
}

} // namespace tollix::platform

#include "platform/process/OrphanReaper.h"

#include "platform/process/ProcessTable.h"
#include "platform/process/SignalNotifier.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <cstring>
#include <optional>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tollix::platform {

namespace {

// The processes that the process descriptors open here refer to, read from
// /proc: a descriptor's link names "anon_inode:[pidfd]" and its fdinfo has
// a line "Pid:\t<number>".
QSet<pid_t> processesWithDescriptors()
{
    QSet<pid_t> processes;
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return processes;
    const QByteArray pidfdLink = QByteArrayLiteral("anon_inode:[pidfd]");
    while (const dirent *entry = ::readdir(descriptors)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char link[64];
        const QByteArray name = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(name.constData(), link, sizeof link);
        if (length != pidfdLink.size() || std::memcmp(link, pidfdLink.constData(), size_t(length)))
            continue;
        const QByteArray info = QByteArray("/proc/self/fdinfo/") + entry->d_name;
        const int fd = ::open(info.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[512];
        const ssize_t size = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (size <= 0)
            continue;
        const QByteArray lines(text, size);
        const qsizetype at = lines.indexOf("\nPid:");
        if (at < 0)
            continue;
        const qsizetype end = lines.indexOf('\n', at + 1);
        bool ok = false;
        const int pid = lines.mid(at + 5, end < 0 ? -1 : end - at - 5).trimmed().toInt(&ok);
        if (ok && pid > 0)
            processes.insert(pid);
    }
    ::closedir(descriptors);
    return processes;
}

int exitStatusOf(const siginfo_t &info)
{
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// Whether child, a child of the calling thread, has ended and waits to be
// reaped. Looking leaves it as it is.
bool hasEnded(pid_t child)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    if (::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT | __WNOTHREAD) != 0)
        return false;
    return info.si_pid == child;
}

} // namespace

OrphanReaper::OrphanReaper(QObject *parent) : QObject(parent)
{
    if (::gettid() != ::getpid())
        throw std::logic_error("Orphans come to the first thread; make the reaper there");
    m_childSignal = new SignalNotifier({SIGCHLD}, this);
    connect(m_childSignal, &SignalNotifier::received, this, &OrphanReaper::reapEnded);
    reapEnded();
}

OrphanReaper::~OrphanReaper() = default;

void OrphanReaper::reapEnded()
{
    QList<pid_t> children;
    auto collect = [&children](pid_t child) { children.append(child); };
    forEachChildOf(::getpid(), collect);

    std::optional<QSet<pid_t>> owned;
    for (pid_t child : std::as_const(children)) {
        if (!hasEnded(child))
            continue;
        if (!owned)
            owned = processesWithDescriptors();
        if (owned->contains(child))
            continue;
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        if (::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | __WNOTHREAD) == 0 &&
            info.si_pid == child)
            emit reaped(child, exitStatusOf(info));
    }
}

} // namespace tollix::platform

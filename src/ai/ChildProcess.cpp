#include "ai/ChildProcess.h"

#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tollix {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Without a process descriptor to wait on, the child's state is looked at
// this often.
constexpr milliseconds exitPollInterval{50};

class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

struct Pipe
{
    FileDescriptor read;
    FileDescriptor write;
};

bool makePipe(Pipe &pipe)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    pipe.read.reset(fds[0]);
    pipe.write.reset(fds[1]);
    return true;
}

void setNonBlocking(const FileDescriptor &fd)
{
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

// The process groups of children that still run. A group the app leaves
// behind when it exits is killed then.
class LiveGroups
{
public:
    static LiveGroups &shared()
    {
        static LiveGroups *groups = [] {
            auto *made = new LiveGroups;
            std::atexit([] { LiveGroups::shared().killAll(); });
            return made;
        }();
        return *groups;
    }

    void add(pid_t group)
    {
        std::lock_guard lock(m_mutex);
        m_groups.insert(group);
    }
    void remove(pid_t group)
    {
        std::lock_guard lock(m_mutex);
        m_groups.remove(group);
    }

private:
    void killAll()
    {
        std::lock_guard lock(m_mutex);
        for (pid_t group : std::as_const(m_groups))
            ::kill(-group, SIGKILL);
    }

    std::mutex m_mutex;
    QSet<pid_t> m_groups;
};

// Keeps the C strings of an argument or environment list alive.
class CStringList
{
public:
    void append(const QString &text) { m_bytes.append(text.toUtf8()); }

    char *const *pointers()
    {
        m_pointers.clear();
        for (QByteArray &bytes : m_bytes)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    QList<QByteArray> m_bytes;
    std::vector<char *> m_pointers;
};

// Writing to a child that closed its standard input must fail with EPIPE
// rather than end the app with SIGPIPE, whatever the app's disposition of it.
class BlockedBrokenPipeSignal
{
public:
    BlockedBrokenPipeSignal()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
    }
    ~BlockedBrokenPipeSignal() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

    // Takes the signal that a write to a closed pipe left pending.
    void discardPending()
    {
        const timespec immediately{0, 0};
        while (sigtimedwait(&m_set, nullptr, &immediately) == SIGPIPE) {
        }
    }

private:
    sigset_t m_set;
    sigset_t m_previous;
};

class SpawnSetup
{
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

class ChildRunner
{
public:
    ChildRunner(const ChildProcessRun &run, std::stop_token stop)
        : m_run(run), m_stop(std::move(stop)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {}

    ChildProcessOutcome run()
    {
        if (!start())
            return m_outcome;
        LiveGroups::shared().add(m_pid);
        {
            std::stop_callback wakeOnStop(m_stop, [this] { wake(); });
            watch();
        }
        finish();
        LiveGroups::shared().remove(m_pid);
        return m_outcome;
    }

private:
    bool start();
    void watch();
    void finish();

    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake.get(), &one, sizeof one);
    }
    bool leaderHasExited() const;
    void signalGroup(int signal) const { ::kill(-m_pid, signal); }
    bool outputClosed() const { return !m_output.isOpen() && !m_errors.isOpen(); }
    int pollTimeout(SteadyClock::time_point now) const;
    void pollOnce(SteadyClock::time_point now);
    static void drain(FileDescriptor &fd, QByteArray &into);
    void feedInput();

    const ChildProcessRun &m_run;
    std::stop_token m_stop;
    FileDescriptor m_wake;
    FileDescriptor m_output;
    FileDescriptor m_errors;
    FileDescriptor m_input;
    FileDescriptor m_processDescriptor;
    qsizetype m_inputWritten = 0;
    pid_t m_pid = 0;
    ChildProcessOutcome m_outcome;

    SteadyClock::time_point m_deadline;
    std::optional<SteadyClock::time_point> m_signalledAt;
    std::optional<SteadyClock::time_point> m_exitedAt;
    bool m_killed = false;
    std::optional<BlockedBrokenPipeSignal> m_brokenPipeSignal;
};

bool ChildRunner::start()
{
    Pipe output, errors, input;
    const bool feedsInput = m_run.input == ChildProcessRun::Input::bytes;
    if (!makePipe(output) || (m_run.captureStandardError && !makePipe(errors)) ||
        (feedsInput && !makePipe(input))) {
        m_outcome.end = ChildProcessOutcome::End::launchFailed;
        m_outcome.launchError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    SpawnSetup setup;
    posix_spawn_file_actions_t *actions = &setup.m_actions;
    if (m_run.input == ChildProcessRun::Input::nullDevice)
        posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    else if (feedsInput)
        posix_spawn_file_actions_adddup2(actions, input.read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions, output.write.get(), STDOUT_FILENO);
    if (m_run.captureStandardError)
        posix_spawn_file_actions_adddup2(actions, errors.write.get(), STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray directory = m_run.workingDirectory ? m_run.workingDirectory->toUtf8() : "";
    if (m_run.workingDirectory)
        posix_spawn_file_actions_addchdir_np(actions, directory.constData());

    sigset_t noSignals, allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigmask(&setup.m_attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.m_attributes, &allSignals);
    posix_spawnattr_setflags(&setup.m_attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    CStringList arguments;
    for (const QString &argument : m_run.command)
        arguments.append(argument);
    CStringList environment;
    if (m_run.environment)
        for (auto it = m_run.environment->cbegin(); it != m_run.environment->cend(); ++it)
            environment.append(it.key() + u'=' + it.value());
    const QByteArray executable = m_run.command.value(0).toUtf8();

    const int error =
        ::posix_spawn(&m_pid, executable.constData(), actions, &setup.m_attributes,
                      arguments.pointers(), m_run.environment ? environment.pointers() : environ);
    if (error != 0) {
        m_outcome.end = ChildProcessOutcome::End::launchFailed;
        m_outcome.launchError = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }

    m_output = std::move(output.read);
    m_errors = std::move(errors.read);
    setNonBlocking(m_output);
    if (m_errors.isOpen())
        setNonBlocking(m_errors);
    if (feedsInput) {
        m_input = std::move(input.write);
        setNonBlocking(m_input);
        m_brokenPipeSignal.emplace();
        feedInput();
    }
    m_processDescriptor.reset(static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)));
    m_deadline = SteadyClock::now() + m_run.limit;
    return true;
}

bool ChildRunner::leaderHasExited() const
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    // WNOWAIT leaves the child a zombie, which keeps its process group's
    // number reserved until the helpers it left have been signalled.
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid != 0;
}

void ChildRunner::watch()
{
    for (;;) {
        const auto now = SteadyClock::now();
        if (!m_exitedAt && leaderHasExited()) {
            m_exitedAt = now;
            signalGroup(SIGTERM);
        }
        if (m_exitedAt) {
            if (outputClosed() || now >= *m_exitedAt + m_run.terminationGrace)
                return;
        } else if (!m_signalledAt && (m_stop.stop_requested() || now >= m_deadline)) {
            m_outcome.end = m_stop.stop_requested() ? ChildProcessOutcome::End::stopped
                                                    : ChildProcessOutcome::End::timedOut;
            signalGroup(SIGTERM);
            m_signalledAt = now;
        } else if (m_signalledAt && !m_killed && now >= *m_signalledAt + m_run.terminationGrace) {
            signalGroup(SIGKILL);
            m_killed = true;
        }
        pollOnce(now);
    }
}

int ChildRunner::pollTimeout(SteadyClock::time_point now) const
{
    SteadyClock::time_point next;
    if (m_exitedAt)
        next = *m_exitedAt + m_run.terminationGrace;
    else if (!m_signalledAt)
        next = m_deadline;
    else if (!m_killed)
        next = *m_signalledAt + m_run.terminationGrace;
    else
        next = now + exitPollInterval;
    auto wait = std::chrono::ceil<milliseconds>(next - now);
    if (!m_processDescriptor.isOpen() && !m_exitedAt)
        wait = std::min(wait, exitPollInterval);
    return static_cast<int>(std::clamp<milliseconds::rep>(wait.count(), 0, 60'000));
}

void ChildRunner::pollOnce(SteadyClock::time_point now)
{
    pollfd fds[5];
    nfds_t count = 0;
    auto watchFor = [&](const FileDescriptor &fd, short events) {
        if (fd.isOpen())
            fds[count++] = pollfd{fd.get(), events, 0};
    };
    watchFor(m_output, POLLIN);
    watchFor(m_errors, POLLIN);
    watchFor(m_input, POLLOUT);
    watchFor(m_wake, POLLIN);
    if (!m_exitedAt)
        watchFor(m_processDescriptor, POLLIN);

    if (::poll(fds, count, pollTimeout(now)) < 0)
        return;
    drain(m_output, m_outcome.standardOutput);
    drain(m_errors, m_outcome.standardError);
    if (m_input.isOpen())
        feedInput();
    uint64_t ignored;
    while (::read(m_wake.get(), &ignored, sizeof ignored) > 0) {
    }
}

void ChildRunner::drain(FileDescriptor &fd, QByteArray &into)
{
    if (!fd.isOpen())
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            fd.reset();
        return;
    }
}

void ChildRunner::feedInput()
{
    const QByteArray &bytes = m_run.inputBytes;
    while (m_inputWritten < bytes.size()) {
        const ssize_t count = ::write(m_input.get(), bytes.constData() + m_inputWritten,
                                      static_cast<size_t>(bytes.size() - m_inputWritten));
        if (count > 0) {
            m_inputWritten += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        m_brokenPipeSignal->discardPending();
        break;
    }
    m_input.reset();
}

void ChildRunner::finish()
{
    // Whatever of the group is still there goes now; the zombie leader keeps
    // the group's number from being reused until it is reaped below.
    signalGroup(SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        m_outcome.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_outcome.exitStatus = 128 + WTERMSIG(status);
    m_input.reset();
}

} // namespace

ChildProcessOutcome runChildProcess(const ChildProcessRun &run, std::stop_token stop)
{
    return ChildRunner(run, std::move(stop)).run();
}

} // namespace tollix

#include "platform/process/ChildProcess.h"

#include "platform/process/ProcessTable.h"

#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tollix::platform {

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

// Both ends above the standard streams, which the guard rearranges.
bool makePipe(Pipe &pipe)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    for (int &fd : fds) {
        if (fd > STDERR_FILENO)
            continue;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        fd = moved;
    }
    pipe.read.reset(fds[0]);
    pipe.write.reset(fds[1]);
    return pipe.read.isOpen() && pipe.write.isOpen();
}

void setNonBlocking(const FileDescriptor &fd)
{
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

// The guards of children that still run. Those the app leaves behind when it
// exits are told to end everything then (as they would once it is gone).
class LiveGuards
{
public:
    static LiveGuards &shared()
    {
        static LiveGuards *guards = [] {
            auto *made = new LiveGuards;
            std::atexit([] { LiveGuards::shared().endAll(); });
            return made;
        }();
        return *guards;
    }

    void add(pid_t guard)
    {
        std::lock_guard lock(m_mutex);
        m_guards.insert(guard);
    }
    void remove(pid_t guard)
    {
        std::lock_guard lock(m_mutex);
        m_guards.remove(guard);
    }

private:
    void endAll()
    {
        std::lock_guard lock(m_mutex);
        for (pid_t guard : std::as_const(m_guards))
            ::kill(guard, SIGHUP);
    }

    std::mutex m_mutex;
    QSet<pid_t> m_guards;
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

// What the guard and the child tell the runner through the report pipe.
struct Report
{
    enum Kind : int { launchError = 1, childStatus = 2 };
    int kind;
    // An errno value, or the child's wait status.
    int value;
};

// Everything the guard needs, prepared before the fork: after it only
// async-signal-safe calls may be made, since the app has other threads.
struct GuardPlan
{
    pid_t app = 0;
    int input = -1; // -1: the null device; -2: the app's own standard input
    int output = -1;
    int errors = -1; // -1: the null device
    int report = -1;
    const char *executable = nullptr;
    char *const *arguments = nullptr;
    char *const *environment = nullptr;
    const char *directory = nullptr;
};

// The descriptor the report pipe has in the guard and the child.
constexpr int reportDescriptor = 3;
// Tells the guard to kill everything now; also the signal it gets when the
// thread that started it dies.
constexpr int killSignal = SIGHUP;

void sendReport(Report::Kind kind, int value)
{
    const Report report{kind, value};
    [[maybe_unused]] const auto written = ::write(reportDescriptor, &report, sizeof report);
}

// Sends signal to every child of this process, found in /proc.
void signalChildren(int signal)
{
    forEachChildOf(
        ::getpid(), [](pid_t child, void *number) { ::kill(child, *static_cast<int *>(number)); },
        &signal);
}

// The guard's last act: kills the child's group and every process it adopted,
// again as each one's orphans come to it, until it has no child left; then
// reports the child's status and exits.
[[noreturn]] void endEverything(pid_t child, int childStatus, bool childEnded)
{
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    const timespec shortWait{0, 10'000'000};
    for (;;) {
        ::kill(-child, SIGKILL);
        if (!childEnded)
            ::kill(child, SIGKILL);
        signalChildren(SIGKILL);
        int status = 0;
        pid_t reaped;
        while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0)
            if (reaped == child) {
                childStatus = status;
                childEnded = true;
            }
        if (reaped < 0 && errno == ECHILD)
            break;
        sigtimedwait(&childSignal, nullptr, &shortWait);
    }
    sendReport(Report::childStatus, childStatus);
    ::_exit(0);
}

[[noreturn]] void startChild(const GuardPlan &plan, pid_t guard)
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &standard, nullptr);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != guard)
        ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (plan.directory && ::chdir(plan.directory) != 0) {
        sendReport(Report::launchError, errno);
        ::_exit(127);
    }
    ::execve(plan.executable, plan.arguments, plan.environment);
    sendReport(Report::launchError, errno);
    ::_exit(127);
}

// Puts the child's standard streams on 0 to 2 and the report pipe on 3, and
// closes everything else the app had open.
bool arrangeDescriptors(const GuardPlan &plan)
{
    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullDevice < 0)
        return false;
    if (plan.input != -2 && ::dup2(plan.input >= 0 ? plan.input : nullDevice, STDIN_FILENO) < 0)
        return false;
    if (::dup2(plan.output, STDOUT_FILENO) < 0 ||
        ::dup2(plan.errors >= 0 ? plan.errors : nullDevice, STDERR_FILENO) < 0)
        return false;
    if (plan.report != reportDescriptor && ::dup3(plan.report, reportDescriptor, O_CLOEXEC) < 0)
        return false;
    ::close_range(reportDescriptor + 1, ~0U, 0);
    return true;
}

// The guard's own standard streams let go of the pipes, so that the app sees
// their end when the child and its helpers have closed them.
void releaseStandardStreams()
{
    const int nullDevice = ::open("/dev/null", O_RDWR);
    if (nullDevice < 0)
        return;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(nullDevice, fd);
    if (nullDevice > STDERR_FILENO)
        ::close(nullDevice);
}

// Runs in the forked guard process. It leads a session of its own, dies
// with the thread that started it only after it has ended everything,
// adopts the child's orphans, passes SIGTERM on to the child's group and
// ends everything on killSignal or when the child exits.
[[noreturn]] void runGuard(const GuardPlan &plan)
{
    ::setsid();
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal : {SIGCHLD, SIGTERM, killSignal})
        ::sigaction(signal, &standard, nullptr);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    sigset_t watched;
    sigemptyset(&watched);
    for (int signal : {SIGCHLD, SIGTERM, killSignal})
        sigaddset(&watched, signal);
    ::sigprocmask(SIG_SETMASK, &watched, nullptr);
    ::prctl(PR_SET_PDEATHSIG, killSignal);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (!arrangeDescriptors(plan)) {
        sendReport(Report::launchError, errno);
        ::_exit(0);
    }
    const pid_t guard = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        sendReport(Report::launchError, errno);
        ::_exit(0);
    }
    if (child == 0)
        startChild(plan, guard);
    ::setpgid(child, child);
    releaseStandardStreams();
    // The app may have died before the guard asked to be told.
    if (::getppid() != plan.app)
        endEverything(child, 0, false);
    for (;;) {
        siginfo_t info;
        const int signal = ::sigwaitinfo(&watched, &info);
        if (signal == SIGTERM) {
            ::kill(-child, SIGTERM);
        } else if (signal == killSignal) {
            endEverything(child, 0, false);
        } else if (signal == SIGCHLD) {
            int status = 0;
            pid_t reaped;
            while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0)
                if (reaped == child)
                    endEverything(child, status, true);
        }
    }
}

// The exit status, or 128 plus the number of the signal that ended it.
int exitStatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 0;
}

// Drops the start of bytes beyond limit once they exceed it by more than
// slack (so that a long stream is not moved on every read); the cut never
// leaves half a UTF-8 sequence at the start.
void keepTail(QByteArray &bytes, qsizetype limit, qsizetype slack, bool &cut)
{
    if (bytes.size() <= limit + slack)
        return;
    qsizetype drop = bytes.size() - limit;
    while (drop < bytes.size() && (static_cast<unsigned char>(bytes.at(drop)) & 0xC0) == 0x80)
        ++drop;
    bytes.remove(0, drop);
    cut = true;
}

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
        LiveGuards::shared().add(m_pid);
        {
            std::stop_callback wakeOnStop(m_stop, [this] { wake(); });
            watch();
        }
        finish();
        LiveGuards::shared().remove(m_pid);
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
    void signalGuard(int signal) const { ::kill(m_pid, signal); }
    bool outputClosed() const { return !m_output.isOpen() && !m_errors.isOpen(); }
    milliseconds outputLinger() const
    {
        return m_run.outputLinger.value_or(m_run.terminationGrace);
    }
    int pollTimeout(SteadyClock::time_point now) const;
    void pollOnce(SteadyClock::time_point now);
    void drain(FileDescriptor &fd, ChildProcessRun::Output stream, QByteArray &into,
               bool &cut) const;
    void feedInput();
    void readReports();

    const ChildProcessRun &m_run;
    std::stop_token m_stop;
    FileDescriptor m_wake;
    FileDescriptor m_output;
    FileDescriptor m_errors;
    FileDescriptor m_input;
    FileDescriptor m_report;
    FileDescriptor m_processDescriptor;
    qsizetype m_inputWritten = 0;
    // The guard's process id; the child is the guard's only child.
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
    Pipe output, errors, input, report;
    const bool feedsInput = m_run.input == ChildProcessRun::Input::bytes;
    if (!makePipe(output) || (m_run.captureStandardError && !makePipe(errors)) ||
        (feedsInput && !makePipe(input)) || !makePipe(report)) {
        m_outcome.end = ChildProcessOutcome::End::launchFailed;
        m_outcome.launchError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    CStringList arguments;
    for (const QString &argument : m_run.command)
        arguments.append(argument);
    CStringList environment;
    if (m_run.environment)
        for (auto it = m_run.environment->cbegin(); it != m_run.environment->cend(); ++it)
            environment.append(it.key() + u'=' + it.value());
    const QByteArray executable = m_run.command.value(0).toUtf8();
    const QByteArray directory = m_run.workingDirectory ? m_run.workingDirectory->toUtf8() : "";

    GuardPlan plan;
    plan.app = ::getpid();
    plan.input = feedsInput ? input.read.get()
                            : (m_run.input == ChildProcessRun::Input::inherited ? -2 : -1);
    plan.output = output.write.get();
    plan.errors = m_run.captureStandardError ? errors.write.get() : -1;
    plan.report = report.write.get();
    plan.executable = executable.constData();
    plan.arguments = arguments.pointers();
    plan.environment = m_run.environment ? environment.pointers() : environ;
    plan.directory = m_run.workingDirectory ? directory.constData() : nullptr;

    // No handler of the app may run in the guard between the fork and its
    // own signal set-up.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    m_pid = ::fork();
    if (m_pid == 0)
        runGuard(plan);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (m_pid < 0) {
        m_outcome.end = ChildProcessOutcome::End::launchFailed;
        m_outcome.launchError = QString::fromLocal8Bit(std::strerror(forkError));
        return false;
    }

    m_output = std::move(output.read);
    m_errors = std::move(errors.read);
    m_report = std::move(report.read);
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
        if (!m_exitedAt && leaderHasExited())
            m_exitedAt = now;
        if (m_exitedAt) {
            if (outputClosed() || now >= *m_exitedAt + outputLinger())
                return;
        } else if (!m_signalledAt && (m_stop.stop_requested() || now >= m_deadline)) {
            m_outcome.end = m_stop.stop_requested() ? ChildProcessOutcome::End::stopped
                                                    : ChildProcessOutcome::End::timedOut;
            signalGuard(SIGTERM);
            m_signalledAt = now;
        } else if (m_signalledAt && !m_killed && now >= *m_signalledAt + m_run.terminationGrace) {
            signalGuard(killSignal);
            m_killed = true;
        }
        pollOnce(now);
    }
}

int ChildRunner::pollTimeout(SteadyClock::time_point now) const
{
    SteadyClock::time_point next;
    if (m_exitedAt)
        next = *m_exitedAt + outputLinger();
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
    drain(m_output, ChildProcessRun::Output::standardOutput, m_outcome.standardOutput,
          m_outcome.standardOutputCut);
    drain(m_errors, ChildProcessRun::Output::standardError, m_outcome.standardError,
          m_outcome.standardErrorCut);
    if (m_input.isOpen())
        feedInput();
    uint64_t ignored;
    while (::read(m_wake.get(), &ignored, sizeof ignored) > 0) {
    }
}

void ChildRunner::drain(FileDescriptor &fd, ChildProcessRun::Output stream, QByteArray &into,
                        bool &cut) const
{
    if (!fd.isOpen())
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count > 0 && m_run.onOutput) {
            m_run.onOutput(stream, QByteArrayView(buffer, count));
            continue;
        }
        if (count > 0) {
            into.append(buffer, count);
            keepTail(into, m_run.outputLimit, m_run.outputLimit / 4, cut);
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

void ChildRunner::readReports()
{
    Report report;
    while (::read(m_report.get(), &report, sizeof report) == sizeof report) {
        if (report.kind == Report::launchError) {
            m_outcome.end = ChildProcessOutcome::End::launchFailed;
            m_outcome.launchError = QString::fromLocal8Bit(std::strerror(report.value));
        } else if (report.kind == Report::childStatus) {
            m_outcome.exitStatus = exitStatusOf(report.value);
            m_outcome.signal = WIFSIGNALED(report.value) ? WTERMSIG(report.value) : 0;
        }
    }
}

void ChildRunner::finish()
{
    // The guard has ended everything before it exits; one that is still
    // there is told to now.
    signalGuard(killSignal);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A guard that was killed from outside took its report with it.
    m_outcome.exitStatus = exitStatusOf(status);
    readReports();
    m_input.reset();
}

} // namespace

ChildProcessOutcome runChildProcess(const ChildProcessRun &run, std::stop_token stop)
{
    ChildProcessOutcome outcome = ChildRunner(run, std::move(stop)).run();
    // Reading left some slack; the result keeps no more than the limit.
    for (auto [bytes, cut] : {std::pair{&outcome.standardOutput, &outcome.standardOutputCut},
                              std::pair{&outcome.standardError, &outcome.standardErrorCut}})
        keepTail(*bytes, run.outputLimit, 0, *cut);
    return outcome;
}

bool becomeSubreaper()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

} // namespace tollix::platform

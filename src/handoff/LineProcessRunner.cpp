#include "handoff/LineProcessRunner.h"

#include <QList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tollix {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~Descriptor() { reset(); }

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

bool makePipe(Descriptor &read, Descriptor &write)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    read.reset(fds[0]);
    write.reset(fds[1]);
    return true;
}

void setNonBlocking(const Descriptor &fd)
{
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Keeps the C strings of an argument or environment list alive.
class CStrings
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

// The unfinished last line of one pipe.
struct LineBuffer
{
    Descriptor pipe;
    QByteArray pending;
    ProcessOutput::Kind kind;
};

// One running child, owned by its reading thread.
class Child
{
public:
    Child(std::weak_ptr<ProcessStream> stream, LineProcessRunner::Timing timing)
        : m_stream(std::move(stream)), m_timing(timing),
          m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {}

    // Returns the reason when the child could not be started.
    std::optional<QString> spawn(const LineProcessRequest &request);
    void read();
    void requestStop()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake.get(), &one, sizeof one);
    }

private:
    void pollOnce(SteadyClock::time_point now);
    void drain(LineBuffer &buffer);
    void emitLine(ProcessOutput::Kind kind, QByteArray bytes);
    void reap();
    void feedInput();
    void push(ProcessOutput item)
    {
        if (auto stream = m_stream.lock())
            stream->push(std::move(item));
    }

    std::weak_ptr<ProcessStream> m_stream;
    LineProcessRunner::Timing m_timing;
    Descriptor m_wake;
    LineBuffer m_output{{}, {}, ProcessOutput::Kind::standardOutput};
    LineBuffer m_errors{{}, {}, ProcessOutput::Kind::standardError};
    Descriptor m_input;
    QByteArray m_inputBytes;
    qsizetype m_inputWritten = 0;
    Descriptor m_processDescriptor;
    pid_t m_pid = 0;
    std::optional<int> m_status;
    std::optional<SteadyClock::time_point> m_exitedAt;
    std::optional<SteadyClock::time_point> m_stopRequestedAt;
    bool m_killed = false;
};

std::optional<QString> Child::spawn(const LineProcessRequest &request)
{
    Descriptor outputRead, outputWrite, errorsRead, errorsWrite, inputRead, inputWrite;
    if (!m_wake.isOpen() || !makePipe(outputRead, outputWrite) ||
        !makePipe(errorsRead, errorsWrite) ||
        (request.standardInput && !makePipe(inputRead, inputWrite)))
        return systemError(errno);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (request.standardInput)
        posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorsWrite.get(), STDERR_FILENO);
    // Nothing else of the app reaches the child: not the listening socket,
    // not a descriptor some library opened without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const QByteArray directory = request.workingDirectory.value_or(QString()).toUtf8();
    if (request.workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, directory.constData());

    sigset_t noSignals, allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    CStrings arguments;
    arguments.append(request.executable);
    for (const QString &argument : request.arguments)
        arguments.append(argument);
    CStrings environment;
    for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it)
        environment.append(it.key() + u'=' + it.value());
    const QByteArray executable = request.executable.toUtf8();
    const int error = ::posix_spawn(&m_pid, executable.constData(), &actions, &attributes,
                                    arguments.pointers(), environment.pointers());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return systemError(error);

    m_output.pipe = std::move(outputRead);
    m_errors.pipe = std::move(errorsRead);
    setNonBlocking(m_output.pipe);
    setNonBlocking(m_errors.pipe);
    if (request.standardInput) {
        m_input = std::move(inputWrite);
        m_inputBytes = *request.standardInput;
        setNonBlocking(m_input);
    }
    m_processDescriptor.reset(static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)));
    return std::nullopt;
}

void Child::read()
{
    // A child that closes its standard input early makes the write fail with
    // EPIPE; the signal stays pending on this thread and dies with it.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    if (m_input.isOpen())
        feedInput();
    for (;;) {
        const auto now = SteadyClock::now();
        if (m_stopRequestedAt && !m_killed && !m_status &&
            now >= *m_stopRequestedAt + m_timing.terminationGrace) {
            ::kill(-m_pid, SIGKILL);
            m_killed = true;
        }
        if (m_status) {
            const bool closed = !m_output.pipe.isOpen() && !m_errors.pipe.isOpen();
            if (closed || now >= *m_exitedAt + m_timing.lingerAfterExit)
                break;
        }
        pollOnce(now);
    }
    for (LineBuffer *buffer : {&m_output, &m_errors})
        if (!buffer->pending.isEmpty())
            emitLine(buffer->kind, std::exchange(buffer->pending, {}));
    push(ProcessOutput::exit(*m_status));
    if (auto stream = m_stream.lock())
        stream->finish();
}

void Child::pollOnce(SteadyClock::time_point now)
{
    pollfd fds[5];
    nfds_t count = 0;
    auto watch = [&](const Descriptor &fd, short events) {
        if (fd.isOpen())
            fds[count++] = pollfd{fd.get(), events, 0};
    };
    watch(m_output.pipe, POLLIN);
    watch(m_errors.pipe, POLLIN);
    watch(m_input, POLLOUT);
    watch(m_wake, POLLIN);
    if (!m_status)
        watch(m_processDescriptor, POLLIN);

    // Without a process descriptor the child's state is looked at often.
    milliseconds wait = m_processDescriptor.isOpen() ? milliseconds(60'000) : milliseconds(50);
    if (m_exitedAt)
        wait = std::chrono::ceil<milliseconds>(*m_exitedAt + m_timing.lingerAfterExit - now);
    else if (m_stopRequestedAt && !m_killed)
        wait = std::min(wait, std::chrono::ceil<milliseconds>(*m_stopRequestedAt +
                                                              m_timing.terminationGrace - now));
    const int timeout = static_cast<int>(std::clamp<milliseconds::rep>(wait.count(), 0, 60'000));
    if (::poll(fds, count, timeout) < 0 && errno != EINTR)
        return;

    drain(m_output);
    drain(m_errors);
    if (m_input.isOpen())
        feedInput();
    uint64_t wakes = 0;
    if (::read(m_wake.get(), &wakes, sizeof wakes) > 0 && !m_stopRequestedAt && !m_status) {
        ::kill(-m_pid, SIGTERM);
        m_stopRequestedAt = SteadyClock::now();
    }
    if (!m_status)
        reap();
}

void Child::reap()
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG) != 0 ||
        info.si_pid == 0)
        return;
    m_status = info.si_status;
    m_exitedAt = SteadyClock::now();
}

void Child::drain(LineBuffer &buffer)
{
    if (!buffer.pipe.isOpen())
        return;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(buffer.pipe.get(), chunk, sizeof chunk);
        if (count > 0) {
            buffer.pending.append(chunk, count);
            qsizetype newline;
            qsizetype from = 0;
            while ((newline = buffer.pending.indexOf('\n', from)) >= 0) {
                emitLine(buffer.kind, buffer.pending.sliced(from, newline - from));
                from = newline + 1;
            }
            buffer.pending.remove(0, from);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            buffer.pipe.reset();
        return;
    }
}

void Child::emitLine(ProcessOutput::Kind kind, QByteArray bytes)
{
    QString line = QString::fromUtf8(bytes);
    if (line.endsWith(u'\r'))
        line.chop(1);
    push(kind == ProcessOutput::Kind::standardOutput ? ProcessOutput::output(std::move(line))
                                                     : ProcessOutput::error(std::move(line)));
}

void Child::feedInput()
{
    while (m_inputWritten < m_inputBytes.size()) {
        const ssize_t count = ::write(m_input.get(), m_inputBytes.constData() + m_inputWritten,
                                      static_cast<size_t>(m_inputBytes.size() - m_inputWritten));
        if (count > 0) {
            m_inputWritten += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        break;
    }
    m_input.reset();
}

} // namespace

std::shared_ptr<ProcessStream> LineProcessRunner::start(const LineProcessRequest &request)
{
    auto stream = std::make_shared<ProcessStream>();
    auto child = std::make_shared<Child>(stream, m_timing);
    if (const auto failure = child->spawn(request)) {
        stream->fail(*failure);
        return stream;
    }
    stream->setStopHandler([child] { child->requestStop(); });
    std::thread([child] { child->read(); }).detach();
    return stream;
}

} // namespace tollix

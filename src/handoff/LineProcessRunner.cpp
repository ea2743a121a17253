#include "handoff/LineProcessRunner.h"

#include "platform/process/ChildProcess.h"
#include "platform/queue/OwnThreads.h"

#include <stop_token>

namespace tollix {

namespace {

using platform::ChildProcessOutcome;
using platform::ChildProcessRun;

// A fix run may take hours; only a stop ends it early.
constexpr std::chrono::hours noLimit{24 * 365};

// Cuts one pipe's bytes into lines and hands them on as they complete.
class LineSplitter
{
public:
    explicit LineSplitter(ProcessOutput::Kind kind) : m_kind(kind) {}

    template<class Deliver> void append(QByteArrayView bytes, Deliver deliver)
    {
        m_pending.append(bytes);
        qsizetype from = 0;
        qsizetype newline;
        while ((newline = m_pending.indexOf('\n', from)) >= 0) {
            deliver(line(m_pending.sliced(from, newline - from)));
            from = newline + 1;
        }
        m_pending.remove(0, from);
    }

    // The unfinished last line, when there is one.
    std::optional<ProcessOutput> rest()
    {
        if (m_pending.isEmpty())
            return std::nullopt;
        return line(std::exchange(m_pending, {}));
    }

private:
    ProcessOutput line(const QByteArray &bytes) const
    {
        QString text = QString::fromUtf8(bytes);
        if (text.endsWith(u'\r'))
            text.chop(1);
        return m_kind == ProcessOutput::Kind::standardOutput
                   ? ProcessOutput::output(std::move(text))
                   : ProcessOutput::error(std::move(text));
    }

    ProcessOutput::Kind m_kind;
    QByteArray m_pending;
};

// Runs the child to its end on the calling thread, streaming its lines.
void follow(const LineProcessRequest &request, LineProcessRunner::Timing timing,
            const std::weak_ptr<ProcessStream> &stream, std::stop_token stop)
{
    const auto push = [&stream](ProcessOutput item) {
        if (auto open = stream.lock())
            open->push(std::move(item));
    };
    LineSplitter output(ProcessOutput::Kind::standardOutput);
    LineSplitter errors(ProcessOutput::Kind::standardError);

    ChildProcessRun run;
    run.command = QStringList{request.executable} + request.arguments;
    run.workingDirectory = request.workingDirectory;
    run.environment = request.environment;
    run.input =
        request.standardInput ? ChildProcessRun::Input::bytes : ChildProcessRun::Input::nullDevice;
    run.inputBytes = request.standardInput.value_or(QByteArray());
    run.limit = noLimit;
    run.terminationGrace = timing.terminationGrace;
    run.outputLinger = timing.lingerAfterExit;
    run.onOutput = [&](ChildProcessRun::Output from, QByteArrayView bytes) {
        (from == ChildProcessRun::Output::standardOutput ? output : errors).append(bytes, push);
    };
    const ChildProcessOutcome outcome = platform::runChildProcess(run, std::move(stop));

    auto open = stream.lock();
    if (!open)
        return;
    if (outcome.end == ChildProcessOutcome::End::launchFailed) {
        open->fail(outcome.launchError);
        return;
    }
    for (LineSplitter *splitter : {&output, &errors})
        if (auto last = splitter->rest())
            open->push(std::move(*last));
    open->push(ProcessOutput::exit(outcome.signal != 0 ? outcome.signal : outcome.exitStatus));
    open->finish();
}

} // namespace

std::shared_ptr<ProcessStream> LineProcessRunner::start(const LineProcessRequest &request)
{
    auto stream = std::make_shared<ProcessStream>();
    auto stop = std::make_shared<std::stop_source>();
    stream->setStopHandler([stop] { stop->request_stop(); });
    platform::OwnThreads::start(
        u"com.tollix.agent-run",
        [request, timing = m_timing, weak = std::weak_ptr(stream)](std::stop_token stopped) {
            follow(request, timing, weak, std::move(stopped));
        },
        stop->get_token());
    return stream;
}

} // namespace tollix

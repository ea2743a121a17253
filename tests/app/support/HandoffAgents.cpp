#include "support/HandoffAgents.h"

#include "handoff/LineProcessRunner.h"
#include "support/LibraryRecords.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace tollix::test {

BugReport confirmedReport()
{
    BugReport report;
    report.title = QStringLiteral("Cart total ignores removed items");
    report.summary = QStringLiteral("The total stays after removing an item.");
    report.outcome = ReportOutcome::confirmed;
    return report;
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

BugCapture writeAnalysedCapture(const LibraryStore &store, const Session &session, qint64 number,
                                const std::optional<FixTarget> &target)
{
    BugCapture capture = writeCapture(store, session, number, BugStatus::analyzed());
    capture.report = confirmedReport();
    capture.fixTarget = target;
    store.saveBug(capture, session);
    return capture;
}

HandoffController::HandoffTools HandoffAgents::tools()
{
    HandoffController::HandoffTools made;
    made.locateClaude = [this] { return claude; };
    made.agentEnvironment = [this] {
        std::lock_guard lock(m_environmentMutex);
        return m_environment;
    };
    made.processRunner = std::make_shared<LineProcessRunner>();
    return made;
}

void HandoffAgents::setEnvironment(const QString &name, const QString &value)
{
    std::lock_guard lock(m_environmentMutex);
    m_environment.insert(name, value);
}

QString HandoffAgents::waitingAgent()
{
    const QString path = scripts.filePath(QStringLiteral("waiting-agent"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho $$ >> \"$PID_FILE\"\nexec sleep 300\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    setEnvironment(QStringLiteral("PID_FILE"), scripts.filePath(QStringLiteral("pids")));
    return path;
}

QList<qint64> HandoffAgents::startedAgents() const
{
    QFile file(scripts.filePath(QStringLiteral("pids")));
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                pids.append(line.toLongLong());
    return pids;
}

} // namespace tollix::test

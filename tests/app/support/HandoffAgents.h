#pragma once

#include "app/handoff/HandoffController.h"
#include "model/BugCapture.h"
#include "model/BugReport.h"
#include "model/Session.h"
#include "storage/LibraryStore.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <mutex>
#include <optional>

namespace tollix::test {

// The stand-in agent tools of the hand-off tests.
inline const QString handoffFakes = QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/fakes");

// A report that found an issue.
BugReport confirmedReport();
bool processExists(qint64 pid);
// An analysed capture of session whose report found an issue, written as
// bug.json.
BugCapture writeAnalysedCapture(const LibraryStore &store, const Session &session, qint64 number,
                                const std::optional<FixTarget> &target);

// The agents a hand-off test starts: where Claude Code is found, the
// environment of an agent's process, and a project folder to work in.
class HandoffAgents
{
public:
    HandoffController::HandoffTools tools();
    void setEnvironment(const QString &name, const QString &value);
    // A stand-in agent that notes its process id and waits to be stopped.
    QString waitingAgent();
    QList<qint64> startedAgents() const;

    QTemporaryDir folder;
    QTemporaryDir scripts;
    std::optional<QString> claude = handoffFakes + QStringLiteral("/claude");

private:
    std::mutex m_environmentMutex;
    QMap<QString, QString> m_environment{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
        {QStringLiteral("EXPECTED_FOLDER"), QFileInfo(folder.path()).canonicalFilePath()}};
};

} // namespace tollix::test

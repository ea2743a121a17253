#pragma once

#include "AgentTestSupport.h"

#include "model/AgentCLI.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace tollix::test {

// Stand-ins for the coding-agent tools (claude, codex, opencode, ...) in a
// folder that a fake login shell reports as the user's PATH. Each answers
// "--version", its sign-in check, "auth list" and "models" as told, and for a
// run records its arguments, standard input, working folder and the
// OPENCODE_CONFIG_CONTENT it was given, copies the images it
// finds there, notes every "File: ./name" of the prompt that is missing, and
// then answers with the reply it was given, or hangs. The temporary
// directory and the home folder point into the fixture while it lives.
class FakeAgentTools
{
public:
    FakeAgentTools();
    ~FakeAgentTools();
    FakeAgentTools(const FakeAgentTools &) = delete;
    FakeAgentTools &operator=(const FakeAgentTools &) = delete;

    // The catalogue entry for id with its path set to its stand-in.
    AgentCLI install(const char *id);

    void setVersion(const char *id, const QByteArray &output, int status = 0,
                    const QByteArray &errors = {});
    void setSignIn(const char *id, const QByteArray &output, int status = 0,
                   const QByteArray &errors = {});
    void setSignInHangs(const char *id);
    void setModels(const char *id, const QByteArray &output);
    // What "auth list" prints.
    void setCredentials(const char *id, const QByteArray &output);
    void setReply(const char *id, const QByteArray &output, int status = 0,
                  const QByteArray &errors = {});
    void setRunHangs(const char *id);
    // Whether the tool's run was told to hang.
    bool runHangs(const char *id) const;

    bool signInChecked(const char *id) const;
    bool ran(const char *id) const;
    QStringList arguments(const char *id) const;
    QByteArray standardInput(const char *id) const;
    QString workingFolder(const char *id) const;
    QByteArray openCodeConfiguration(const char *id) const;
    bool credentialsListed(const char *id) const;
    // The JPEG files found in the working folder, by name.
    QMap<QString, QByteArray> images(const char *id) const;
    // Files the prompt listed that were not in the working folder.
    QStringList missingFiles(const char *id) const;
    // The process id of the last run, which names its process group.
    std::optional<pid_t> runProcess(const char *id) const;

    QString temporaryFolder() const;
    QString homeFolder() const;
    // The entries of the temporary folder whose names begin with
    // "tollix-agent-".
    QStringList scratchFolders() const;

private:
    QString control(const char *id) const;
    void write(const char *id, const char *file, const QByteArray &bytes) const;

    QTemporaryDir m_root;
    std::optional<ScopedEnvironmentVariable> m_shell;
    std::optional<ScopedEnvironmentVariable> m_temporary;
    std::optional<ScopedEnvironmentVariable> m_home;
};

} // namespace tollix::test

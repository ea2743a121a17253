#include "FakeAgentTools.h"

#include "ai/AgentCLIScanner.h"

#include <QDir>
#include <QFile>

namespace tollix::test {

namespace {

const char toolScript[] = R"(c='%1'
case "$1" in
--version)
  [ -f "$c/version.err" ] && cat "$c/version.err" >&2
  [ -f "$c/version" ] && cat "$c/version"
  exit $(cat "$c/version.status" 2>/dev/null || echo 0) ;;
auth|login)
  if [ "$2" = list ]; then
    touch "$c/credentials.ran"
    [ -f "$c/credentials" ] && cat "$c/credentials"
    exit 0
  fi
  if [ "$2" = status ]; then
    touch "$c/signin.ran"
    [ -f "$c/signin.hang" ] && exec /bin/sleep 300
    [ -f "$c/signin.err" ] && cat "$c/signin.err" >&2
    [ -f "$c/signin.out" ] && cat "$c/signin.out"
    exit $(cat "$c/signin.status" 2>/dev/null || echo 0)
  fi ;;
models)
  [ -f "$c/models" ] && cat "$c/models"
  exit 0 ;;
esac
for a in "$@"; do printf '%s\000' "$a"; done > "$c/argv"
cat > "$c/stdin"
printf %s "${OPENCODE_CONFIG_CONTENT-}" > "$c/configuration"
pwd > "$c/cwd"
rm -rf "$c/seen"; mkdir "$c/seen"
for f in *.jpg; do [ -f "$f" ] && cp "$f" "$c/seen/"; done
cat "$c/argv" "$c/stdin" | tr '\000' '\n' | grep -o 'File: \./[^ ]*' | sed 's|File: \./||' |
  while read f; do [ -f "$f" ] || echo "$f"; done > "$c/missing"
echo $$ > "$c/pid"
if [ -f "$c/hang" ]; then /bin/sleep 300 & exec /bin/sleep 300; fi
[ -f "$c/reply.err" ] && cat "$c/reply.err" >&2
[ -f "$c/reply" ] && cat "$c/reply"
exit $(cat "$c/reply.status" 2>/dev/null || echo 0)
)";

} // namespace

FakeAgentTools::FakeAgentTools()
{
    QDir root(m_root.path());
    for (const char *folder : {"tools", "control", "tmp", "home"})
        root.mkpath(QString::fromUtf8(folder));
    const QString shell =
        writeScript(m_root.path(), QStringLiteral("shell"),
                    QStringLiteral("case \"$1\" in\n-lc) printf %s '%1' ;;\n"
                                   "-ilc) printf '__TOLLIX_ENVIRONMENT__' ;;\nesac\n")
                        .arg(root.filePath(QStringLiteral("tools"))));
    m_shell.emplace("SHELL", shell);
    m_temporary.emplace("TMPDIR", root.filePath(QStringLiteral("tmp")));
    m_home.emplace("HOME", root.filePath(QStringLiteral("home")));
    AgentCLIScanner::forgetShellEnvironment();
}

FakeAgentTools::~FakeAgentTools()
{
    AgentCLIScanner::forgetShellEnvironment();
}

AgentCLI FakeAgentTools::install(const char *id)
{
    AgentCLI agent = *AgentCLI::find(QString::fromUtf8(id));
    QDir().mkpath(control(id));
    agent.path =
        writeScript(QDir(m_root.path()).filePath(QStringLiteral("tools")), agent.commands.first(),
                    QString::fromUtf8(toolScript).arg(control(id)));
    return agent;
}

void FakeAgentTools::setVersion(const char *id, const QByteArray &output, int status,
                                const QByteArray &errors)
{
    write(id, "version", output);
    write(id, "version.status", QByteArray::number(status));
    write(id, "version.err", errors);
}

void FakeAgentTools::setSignIn(const char *id, const QByteArray &output, int status,
                               const QByteArray &errors)
{
    write(id, "signin.out", output);
    write(id, "signin.status", QByteArray::number(status));
    write(id, "signin.err", errors);
}

void FakeAgentTools::setSignInHangs(const char *id)
{
    write(id, "signin.hang", {});
}

void FakeAgentTools::setModels(const char *id, const QByteArray &output)
{
    write(id, "models", output);
}

void FakeAgentTools::setCredentials(const char *id, const QByteArray &output)
{
    write(id, "credentials", output);
}

void FakeAgentTools::setReply(const char *id, const QByteArray &output, int status,
                              const QByteArray &errors)
{
    write(id, "reply", output);
    write(id, "reply.status", QByteArray::number(status));
    write(id, "reply.err", errors);
}

void FakeAgentTools::setRunHangs(const char *id)
{
    write(id, "hang", {});
}

bool FakeAgentTools::runHangs(const char *id) const
{
    return QFile::exists(QDir(control(id)).filePath(QStringLiteral("hang")));
}

bool FakeAgentTools::signInChecked(const char *id) const
{
    return QFile::exists(QDir(control(id)).filePath(QStringLiteral("signin.ran")));
}

bool FakeAgentTools::ran(const char *id) const
{
    return QFile::exists(QDir(control(id)).filePath(QStringLiteral("argv")));
}

QStringList FakeAgentTools::arguments(const char *id) const
{
    QStringList arguments;
    const QByteArray recorded = readFile(QDir(control(id)).filePath(QStringLiteral("argv")));
    for (const QByteArray &argument : recorded.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    arguments.removeLast(); // after the last separator
    return arguments;
}

QByteArray FakeAgentTools::standardInput(const char *id) const
{
    return readFile(QDir(control(id)).filePath(QStringLiteral("stdin")));
}

QByteArray FakeAgentTools::openCodeConfiguration(const char *id) const
{
    return readFile(QDir(control(id)).filePath(QStringLiteral("configuration")));
}

bool FakeAgentTools::credentialsListed(const char *id) const
{
    return QFile::exists(QDir(control(id)).filePath(QStringLiteral("credentials.ran")));
}

QString FakeAgentTools::workingFolder(const char *id) const
{
    return QString::fromUtf8(readFile(QDir(control(id)).filePath(QStringLiteral("cwd"))).trimmed());
}

QMap<QString, QByteArray> FakeAgentTools::images(const char *id) const
{
    QMap<QString, QByteArray> images;
    const QDir seen(QDir(control(id)).filePath(QStringLiteral("seen")));
    for (const QString &name : seen.entryList(QDir::Files))
        images.insert(name, readFile(seen.filePath(name)));
    return images;
}

QStringList FakeAgentTools::missingFiles(const char *id) const
{
    return QString::fromUtf8(readFile(QDir(control(id)).filePath(QStringLiteral("missing"))))
        .split(u'\n', Qt::SkipEmptyParts);
}

std::optional<pid_t> FakeAgentTools::runProcess(const char *id) const
{
    return waitForPidFile(QDir(control(id)).filePath(QStringLiteral("pid")));
}

QString FakeAgentTools::temporaryFolder() const
{
    return QDir(m_root.path()).filePath(QStringLiteral("tmp"));
}

QString FakeAgentTools::homeFolder() const
{
    return QDir(m_root.path()).filePath(QStringLiteral("home"));
}

QStringList FakeAgentTools::scratchFolders() const
{
    return QDir(temporaryFolder())
        .entryList({QStringLiteral("tollix-agent-*")}, QDir::AllEntries | QDir::Hidden);
}

QString FakeAgentTools::control(const char *id) const
{
    return QDir(m_root.path()).filePath(QStringLiteral("control/") + QString::fromUtf8(id));
}

void FakeAgentTools::write(const char *id, const char *file, const QByteArray &bytes) const
{
    QDir().mkpath(control(id));
    const QString path = QDir(control(id)).filePath(QString::fromUtf8(file));
    if (bytes.isEmpty() && QByteArrayView(file).endsWith(".err")) {
        QFile::remove(path);
        return;
    }
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(bytes);
}

} // namespace tollix::test

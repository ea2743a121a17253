#include "browser/DebuggingBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tollix {

namespace {

struct KnownBrowser
{
    const char *name;
    QStringList desktopEntries;
    QStringList programs;
};

const QList<KnownBrowser> &knownBrowsers()
{
    static const QList<KnownBrowser> browsers{
        {"Google Chrome", {"google-chrome.desktop"}, {"google-chrome-stable", "google-chrome"}},
        {"Chromium",
         {"chromium.desktop", "chromium-browser.desktop"},
         {"chromium", "chromium-browser"}},
        {"Brave", {"brave-browser.desktop"}, {"brave-browser", "brave"}},
        {"Microsoft Edge", {"microsoft-edge.desktop"}, {"microsoft-edge-stable", "microsoft-edge"}},
        {"Vivaldi", {"vivaldi-stable.desktop"}, {"vivaldi-stable", "vivaldi"}},
    };
    return browsers;
}

bool isExecutable(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// The program a desktop entry runs: the first word of its first Exec line,
// which may be quoted.
std::optional<QString> desktopProgram(const QString &entryPath)
{
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (!line.startsWith(u"Exec="))
            continue;
        const QString exec = line.mid(5).trimmed();
        if (exec.startsWith(u'"')) {
            const qsizetype end = exec.indexOf(u'"', 1);
            return end > 0 ? std::optional(exec.mid(1, end - 1)) : std::nullopt;
        }
        return exec.section(u' ', 0, 0);
    }
    return std::nullopt;
}

// Where the program runs from, when it exists: an absolute path as it is, a
// bare name through the search path.
std::optional<QString> runnable(const QString &program, const QStringList &searchPath)
{
    if (program.isEmpty())
        return std::nullopt;
    if (QDir::isAbsolutePath(program))
        return isExecutable(program) ? std::optional(program) : std::nullopt;
    if (program.contains(u'/'))
        return std::nullopt;
    for (const QString &folder : searchPath) {
        if (!folder.isEmpty() && isExecutable(QDir(folder).filePath(program)))
            return program;
    }
    return std::nullopt;
}

QString shellQuoted(const QString &argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./=:,+@%-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QString DebuggingBrowser::command(int port, const QString &profileFolder) const
{
    return QStringList{shellQuoted(program), QStringLiteral("--remote-debugging-port=%1").arg(port),
                       shellQuoted(QStringLiteral("--user-data-dir=") + profileFolder)}
        .join(u' ');
}

std::optional<DebuggingBrowser> DebuggingBrowser::find(const QStringList &applicationFolders,
                                                       const QStringList &searchPath)
{
    for (const KnownBrowser &known : knownBrowsers()) {
        for (const QString &folder : applicationFolders) {
            for (const QString &entry : known.desktopEntries) {
                const auto program = desktopProgram(QDir(folder).filePath(entry));
                if (const auto found = program ? runnable(*program, searchPath) : std::nullopt)
                    return DebuggingBrowser{QString::fromUtf8(known.name), *found};
            }
        }
        for (const QString &program : known.programs) {
            if (const auto found = runnable(program, searchPath))
                return DebuggingBrowser{QString::fromUtf8(known.name), *found};
        }
    }
    return std::nullopt;
}

std::optional<DebuggingBrowser> DebuggingBrowser::findInstalled()
{
    return find(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation),
                qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts));
}

} // namespace tollix

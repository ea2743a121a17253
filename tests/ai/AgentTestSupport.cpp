#include "AgentTestSupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>

namespace tollix::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name,
                                                     const std::optional<QString> &value)
    : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_previous)
        qputenv(m_name, *m_previous);
    else
        qunsetenv(m_name);
}

QString writeScript(const QString &folder, const QString &name, const QString &body)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write("#!/bin/sh\n");
    file.write(body.toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool processGroupExists(pid_t group)
{
    if (::kill(-group, 0) != 0 && errno == ESRCH)
        return false;
    // The group may still hold zombies that nobody has reaped yet (the
    // grandchildren belong to the init process once their parent is gone);
    // only a process in another state counts.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isNumber = false;
        entry.toInt(&isNumber);
        if (!isNumber)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(entry));
        // pid (comm) state ppid pgrp ...; comm may hold blanks and parentheses.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields.at(2).toInt() == group && fields.at(0) != "Z")
            return true;
    }
    return false;
}

std::optional<pid_t> waitForPidFile(const QString &path)
{
    std::optional<pid_t> pid;
    waitFor([&] {
        bool ok = false;
        const int value = readFile(path).trimmed().toInt(&ok);
        if (ok && value > 0)
            pid = value;
        return pid.has_value();
    });
    return pid;
}

} // namespace tollix::test

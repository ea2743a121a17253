#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace tollix::test {

// Stands in for the desktop's launcher, xdg-open, first on PATH while it
// lives: it notes each folder it is asked to open, says on standard error
// what it was told to and ends with the status it was told to.
class StandInLauncher
{
public:
    StandInLauncher() : m_path(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The answer is taken before the folder is noted: a test that sees
        // the folder may set the next answer at once.
        script.write("#!/bin/sh\n"
                     "here=$(dirname \"$0\")\n"
                     "status=$(cat \"$here/status\" 2>/dev/null || echo 0)\n"
                     "exec 3</dev/null\n"
                     "[ -f \"$here/said\" ] && exec 3<\"$here/said\"\n"
                     "printf '%s\\n' \"$1\" >> \"$here/opened\"\n"
                     "cat <&3 >&2\n"
                     "exit \"$status\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~StandInLauncher() { qputenv("PATH", m_path); }
    StandInLauncher(const StandInLauncher &) = delete;
    StandInLauncher &operator=(const StandInLauncher &) = delete;

    // How the next launches end.
    void answer(int status, const QByteArray &said = {})
    {
        write(QStringLiteral("status"), QByteArray::number(status));
        write(QStringLiteral("said"), said);
    }
    // Takes the launcher off PATH: nothing called xdg-open is found.
    void uninstall() { qputenv("PATH", QFile::encodeName(m_empty.path())); }

    QStringList opened() const
    {
        QFile file(m_folder.filePath(QStringLiteral("opened")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    // Replaced whole, so a launch still at work keeps the answer it read.
    void write(const QString &name, const QByteArray &content)
    {
        QSaveFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        EXPECT_TRUE(file.commit());
    }

    QByteArray m_path;
    QTemporaryDir m_folder;
    QTemporaryDir m_empty;
};

} // namespace tollix::test

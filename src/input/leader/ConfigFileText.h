#pragma once

#include <QString>

#include <optional>

namespace tollix {

// One configuration file that was read, with its text.
struct ConfigFile
{
    QString path;
    QString text;
};

// Reads the configuration files of other tools for the leader-key scan.
namespace ConfigFileText {

// The largest file read; a configuration file is far smaller.
constexpr qint64 maximumBytes = 1024 * 1024;

// The whole text of the regular file at path (a symbolic link is followed),
// decoded as UTF-8. None for a missing or unreadable file, a folder, a FIFO,
// a device or a socket, a file over maximumBytes, or text that is not valid
// UTF-8. Never waits for a writer and never reads more than maximumBytes.
std::optional<QString> read(const QString &path);

} // namespace ConfigFileText

} // namespace tollix

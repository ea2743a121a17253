#pragma once

#include "handoff/ProcessStream.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tollix {

// One child to start: no shell, and environment is its whole environment.
struct LineProcessRequest
{
    QString executable;
    QStringList arguments;
    QMap<QString, QString> environment;
    // Nothing: the app's own working directory.
    std::optional<QString> workingDirectory;
    // Written to the child's standard input, which is then closed; nothing:
    // standard input is the null device, so a tool that reads it ends at once.
    std::optional<QByteArray> standardInput;
};

// Starts command-line tools and hands their output back line by line.
class LineProcessRunning
{
public:
    virtual ~LineProcessRunning() = default;

    // Starts the child and gives its stream at once. A child that cannot be
    // started gives a stream that fails on first read.
    virtual std::shared_ptr<ProcessStream> start(const LineProcessRequest &request) = 0;
};

} // namespace tollix

#include "support/SoundServer.h"

#include <QProcess>

namespace tollix::test {

std::optional<QByteArray> pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

bool soundServerAnswers()
{
    return pactl({QStringLiteral("info")}).has_value();
}

} // namespace tollix::test

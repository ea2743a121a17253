#include "ProbeProcess.h"

#include "support/WaitFor.h"

#include <QCoreApplication>

namespace tollix::test {

ProbeProcess::ProbeProcess(QPoint at)
{
    m_process.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--probe-window"), QString::number(at.x()), QString::number(at.y())});
}

ProbeProcess::~ProbeProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool ProbeProcess::waitUntilReady()
{
    return waitFor([&] {
        while (m_process.canReadLine()) {
            const QStringList words = QString::fromUtf8(m_process.readLine()).trimmed().split(u' ');
            if (words.value(0) == u"ready")
                m_ready = true;
            else if (words.size() == 3)
                m_positions.insert(words[0], QPoint(words[1].toInt(), words[2].toInt()));
        }
        return m_ready;
    });
}

void ProbeProcess::focus(const QString &widget)
{
    m_process.write(QStringLiteral("focus %1\n").arg(widget).toUtf8());
}

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace tollix::test

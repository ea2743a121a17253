#include "display/XdotoolQueries.h"

#include <QProcess>

namespace tollix::test {

std::optional<QString> commandOutput(const QString &program, const QStringList &arguments,
                                     bool anyExit)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000))
        return std::nullopt;
    if (!anyExit && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

std::optional<QString> xdotoolOutput(const QStringList &arguments)
{
    return commandOutput(QStringLiteral("xdotool"), arguments);
}

QStringList findWindows(const QStringList &terms)
{
    return xdotoolOutput(QStringList{QStringLiteral("search")} + terms)
        .value_or(QString())
        .split(u'\n', Qt::SkipEmptyParts);
}

std::optional<QRect> windowGeometry(const QString &window)
{
    const std::optional<QString> shell =
        xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!shell)
        return std::nullopt;
    QRect geometry;
    for (const QString &line : shell->split(u'\n')) {
        const int value = line.section(u'=', 1).toInt();
        if (line.startsWith(QStringLiteral("X=")))
            geometry.moveLeft(value);
        else if (line.startsWith(QStringLiteral("Y=")))
            geometry.moveTop(value);
        else if (line.startsWith(QStringLiteral("WIDTH=")))
            geometry.setWidth(value);
        else if (line.startsWith(QStringLiteral("HEIGHT=")))
            geometry.setHeight(value);
    }
    return geometry.isValid() ? std::optional(geometry) : std::nullopt;
}

QString focusedWindow()
{
    return xdotoolOutput({QStringLiteral("getwindowfocus")}).value_or(QString());
}

QString focusedWindowName()
{
    return xdotoolOutput({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")})
        .value_or(QString());
}

QSize displaySize()
{
    const QStringList parts = xdotoolOutput({QStringLiteral("getdisplaygeometry")})
                                  .value_or(QString())
                                  .split(u' ', Qt::SkipEmptyParts);
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

} // namespace tollix::test

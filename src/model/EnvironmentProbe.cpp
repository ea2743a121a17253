#include "model/EnvironmentProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QRect>
#include <QSysInfo>
#include <QTimeZone>
#include <QVariant>

namespace tollix {

namespace {

std::optional<QString> readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

std::optional<QString> nonEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString HostEnvironmentProbe::operatingSystemName() const
{
    // Reads PRETTY_NAME of os-release.
    return QSysInfo::prettyProductName();
}

QString HostEnvironmentProbe::kernelRelease() const
{
    return QSysInfo::kernelVersion();
}

std::optional<QString> HostEnvironmentProbe::machineModel() const
{
    return readFirstLine(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
}

std::optional<QString> HostEnvironmentProbe::tollixShortVersion() const
{
    return nonEmpty(QCoreApplication::applicationVersion());
}

std::optional<QString> HostEnvironmentProbe::tollixBuild() const
{
    return std::nullopt;
}

std::optional<DisplayMetrics> HostEnvironmentProbe::mainDisplay() const
{
    // The model links no GUI module, so the screen is reached through the
    // properties that a GUI application and its screens publish; a console
    // application (tests, tools) has none.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return std::nullopt;
    const auto *screen = app->property("primaryScreen").value<QObject *>();
    if (!screen)
        return std::nullopt;
    const QRect geometry = screen->property("geometry").toRect();
    const double scale = screen->property("devicePixelRatio").toDouble();
    return DisplayMetrics{double(geometry.width()), double(geometry.height()), scale};
}

QString HostEnvironmentProbe::localeIdentifier() const
{
    return QLocale::system().name();
}

QString HostEnvironmentProbe::timeZoneIdentifier() const
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

std::optional<RunningApplication> HostEnvironmentProbe::applicationWithPid(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const auto name = readFirstLine(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!name)
        return std::nullopt;
    return RunningApplication{*name, {}, std::nullopt, std::nullopt};
}

QList<RunningApplication>
HostEnvironmentProbe::applicationsWithBundleIdentifier(const QString &) const
{
    // Window classes belong to the X server; without it no process is known
    // by its class.
    return {};
}

} // namespace tollix

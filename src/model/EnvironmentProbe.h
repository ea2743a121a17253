#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// A running application as the environment snapshot describes it.
struct RunningApplication
{
    QString name;
    // The WM_CLASS class of its windows; empty when unknown.
    QString bundleIdentifier;
    std::optional<QString> shortVersion;
    std::optional<QString> build;
};

// The main screen in device-independent pixels.
struct DisplayMetrics
{
    double width = 0;
    double height = 0;
    double scale = 1;
};

// The machine facts an environment snapshot reads at the moment it is taken.
// Tests substitute their own; the capture engine may extend the host probe
// with what only the X server knows (the window classes of processes).
class EnvironmentProbe
{
public:
    virtual ~EnvironmentProbe() = default;

    // The distribution's name, such as "Debian GNU/Linux 12 (bookworm)".
    virtual QString operatingSystemName() const = 0;
    // The kernel release, such as "6.1.0-18-amd64"; empty when unknown.
    virtual QString kernelRelease() const = 0;
    // The machine's product name from its firmware tables.
    virtual std::optional<QString> machineModel() const = 0;
    virtual std::optional<QString> tollixShortVersion() const = 0;
    virtual std::optional<QString> tollixBuild() const = 0;
    // Nothing without a screen (headless).
    virtual std::optional<DisplayMetrics> mainDisplay() const = 0;
    // Such as "en_US".
    virtual QString localeIdentifier() const = 0;
    // Such as "Europe/Berlin".
    virtual QString timeZoneIdentifier() const = 0;
    // The running application with that process id, if the process still runs.
    virtual std::optional<RunningApplication> applicationWithPid(qint32 pid) const = 0;
    virtual QList<RunningApplication>
    applicationsWithBundleIdentifier(const QString &bundleIdentifier) const = 0;
};

// Reads the facts from this computer.
class HostEnvironmentProbe : public EnvironmentProbe
{
public:
    QString operatingSystemName() const override;
    QString kernelRelease() const override;
    std::optional<QString> machineModel() const override;
    std::optional<QString> tollixShortVersion() const override;
    std::optional<QString> tollixBuild() const override;
    std::optional<DisplayMetrics> mainDisplay() const override;
    QString localeIdentifier() const override;
    QString timeZoneIdentifier() const override;
    std::optional<RunningApplication> applicationWithPid(qint32 pid) const override;
    QList<RunningApplication>
    applicationsWithBundleIdentifier(const QString &bundleIdentifier) const override;
};

} // namespace tollix

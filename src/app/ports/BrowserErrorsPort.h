#pragma once

#include "app/browser/BrowserStartCommand.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class AppSettings;

// What the settings window's browser errors page and its muted errors sheet
// ask of the model beyond the settings: the bridge's connection, how to open
// the browser for it, the projects' names and the unmuting. Main thread.
class BrowserErrorsPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The one settings object; the page binds its controls to it directly.
    virtual AppSettings &settings() const = 0;
    virtual bool browserConnected() const = 0;
    // The command for the browser installed here, searched for off the main
    // thread; none when no Chromium-family browser is installed.
    virtual QFuture<std::optional<BrowserStartCommand>> startCommand() const = 0;
    // None when no project has the id.
    virtual std::optional<QString> projectName(const QUuid &id) const = 0;
    virtual void unmute(const QString &key) = 0;
    virtual void unmuteAll() = 0;

signals:
    void browserConnectedChanged();
    void projectsChanged();
};

} // namespace tollix

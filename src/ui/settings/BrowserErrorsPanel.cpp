#include "ui/settings/BrowserErrorsPanel.h"

#include "app/browser/BrowserCaptureController.h"
#include "storage/AppSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <cmath>

namespace tollix {

BrowserErrorsPanel::BrowserErrorsPanel(AppSettings &settings,
                                       const BrowserCaptureController &browser,
                                       const CaptureLibrary &library, ProjectsController &projects,
                                       QObject *parent)
    : QObject(parent), m_settings(settings), m_browser(browser), m_library(library),
      m_projects(projects)
{}

QString BrowserErrorsPanel::bridgeDetail(qint64 port)
{
    return QStringLiteral("Console exceptions, failed requests, and extension errors from Chrome "
                          "on localhost:%1")
        .arg(port);
}

QString BrowserErrorsPanel::mutedDetail(qsizetype count)
{
    if (count <= 0)
        return QStringLiteral("Nothing muted");
    return QStringLiteral("%1 error signature%2 or sources muted")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString BrowserErrorsPanel::cooldownDetail(double seconds)
{
    return QStringLiteral("At most one automatic capture every %1 s")
        .arg(qint64(std::trunc(seconds)));
}

QString BrowserErrorsPanel::copyHelp(const std::optional<BrowserStartCommand> &command,
                                     bool searching)
{
    if (command)
        return QStringLiteral("Start %1 yourself with remote debugging, in a profile folder of "
                              "its own; Tollix never launches or quits it")
            .arg(command->browserName);
    if (searching)
        return QStringLiteral("Looking for a browser on this computer…");
    return QStringLiteral("No Chrome, Chromium, Brave, Edge or Vivaldi found on this computer");
}

QString BrowserErrorsPanel::debuggingPortWarning()
{
    return QStringLiteral("Any program on this computer can drive a browser opened with a "
                          "debugging port. The copied command gives it a profile folder of its "
                          "own, away from your usual one.");
}

std::optional<bool> BrowserErrorsPanel::connectionShown() const
{
    if (!settings().browserBridgeEnabled())
        return std::nullopt;
    return m_browser.browserConnected() || m_endpointAnswers;
}

void BrowserErrorsPanel::checkConnection()
{
    if (!settings().browserBridgeEnabled())
        return;
    const quint64 check = ++m_connectionChecks;
    QPointer<BrowserErrorsPanel> self(this);
    m_browser.debuggingEndpointAnswers().then(this, [self, check](bool answers) {
        // A check made since (another port, a later showing) has the say.
        if (!self || check != self->m_connectionChecks)
            return;
        self->m_endpointAnswers = answers;
        emit self->connectionChecked();
    });
}

bool BrowserErrorsPanel::canManageMuted() const
{
    return !settings().mutedErrors().keys.isEmpty();
}

bool BrowserErrorsPanel::autoMarkAvailable() const
{
    return settings().browserBridgeEnabled();
}

bool BrowserErrorsPanel::cooldownAvailable() const
{
    return settings().browserBridgeEnabled() && settings().autoMarkOnBrowserError();
}

void BrowserErrorsPanel::findBrowser()
{
    if (m_searching)
        return;
    m_searching = true;
    emit startCommandChanged();
    QPointer<BrowserErrorsPanel> self(this);
    m_browser.startCommand().then(this, [self](const std::optional<BrowserStartCommand> &command) {
        if (!self)
            return;
        self->m_searching = false;
        self->m_command = command;
        emit self->startCommandChanged();
    });
}

bool BrowserErrorsPanel::copyStartCommand() const
{
    if (!m_command)
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_command->command);
    return true;
}

} // namespace tollix

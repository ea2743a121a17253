#pragma once

#include "app/browser/BrowserStartCommand.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tollix {

class AppSettings;
class BrowserCaptureController;
class CaptureLibrary;
class ProjectsController;

// The rules of the settings window's browser errors page: the texts of its
// rows, which rows can be used, and the command that opens the browser found
// on this computer for the bridge, searched for each time the page is made
// and put on the clipboard on request, and whether a debugging browser
// answers, checked on request whether or not a recording follows it. Main
// thread.
class BrowserErrorsPanel final : public QObject
{
    Q_OBJECT

public:
    // The library and projects are the muted errors sheet's.
    BrowserErrorsPanel(AppSettings &settings, const BrowserCaptureController &browser,
                       const CaptureLibrary &library, ProjectsController &projects,
                       QObject *parent = nullptr);

    AppSettings &settings() const { return m_settings; }
    const BrowserCaptureController &browser() const { return m_browser; }
    const CaptureLibrary &library() const { return m_library; }
    ProjectsController &projects() const { return m_projects; }

    // The bridge's row, naming the port it listens on.
    static QString bridgeDetail(qint64 port);
    // "2 error signatures or sources muted", or "Nothing muted".
    static QString mutedDetail(qsizetype count);
    // The whole seconds, cut toward zero.
    static QString cooldownDetail(double seconds);
    // The copy button's help: how the command opens the browser, or why
    // there is none.
    static QString copyHelp(const std::optional<BrowserStartCommand> &command, bool searching);
    static QString debuggingPortWarning();

    // None while the bridge is off; else whether the bridge has the browser
    // or the debugging endpoint answered when last checked.
    std::optional<bool> connectionShown() const;
    // Asks the endpoint on the port setting whether a debugging browser
    // answers, off the main thread; the answer arrives later
    // (connectionChecked). A newer check replaces an older one's answer.
    void checkConnection();
    bool canManageMuted() const;
    bool autoMarkAvailable() const;
    bool cooldownAvailable() const;

    const std::optional<BrowserStartCommand> &startCommand() const { return m_command; }
    bool isSearching() const { return m_searching; }
    // Looks for the browser off the main thread; the command arrives later.
    void findBrowser();
    // Replaces the clipboard's content with the command; false without one.
    bool copyStartCommand() const;

signals:
    void startCommandChanged();
    void connectionChecked();

private:
    AppSettings &m_settings;
    const BrowserCaptureController &m_browser;
    const CaptureLibrary &m_library;
    ProjectsController &m_projects;
    std::optional<BrowserStartCommand> m_command;
    bool m_searching = false;
    bool m_endpointAnswers = false;
    quint64 m_connectionChecks = 0;
};

} // namespace tollix

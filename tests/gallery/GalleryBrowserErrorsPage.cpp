#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "ports/FakeBrowserErrorsPort.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "ui/settings/BrowserErrorsPanel.h"
#include "ui/settings/BrowserErrorsPanelView.h"
#include "ui/settings/MutedErrorsSheet.h"
#include "ui/settings/MutedErrorsSheetView.h"

namespace tollix::gallery {

namespace {

bool saveBrowser(test::FakeBrowserErrorsPort &port, const QString &folder, const QString &name)
{
    BrowserErrorsPanel panel(port);
    auto *view = new BrowserErrorsPanelView(panel);
    if (!waitUntil([&panel] { return !panel.isSearching(); }))
        return false;
    return saveSettingsPage(view, folder, name, 720, ProjectSection::browser);
}

bool renderBrowserErrors(const QString &folder)
{
    bool ok = true;
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    test::FakeBrowserErrorsPort port(settings);
    ok &= saveBrowser(port, folder, QStringLiteral("browser-errors-not-connected-no-browser"));

    port.command = BrowserStartCommand{QStringLiteral("Chromium"),
                                       QStringLiteral("chromium --remote-debugging-port=9222")};
    port.connected = true;
    settings.setAutoMarkOnBrowserError(true);
    settings.setAutoMarkCooldownSeconds(45);
    const QUuid project = QUuid::createUuid();
    port.projects.insert(project, QStringLiteral("Storefront"));
    settings.changeMutedErrors([&project](MutedErrors &muted) {
        muted.keys = {QStringLiteral("src:https://cdn.example/analytics.js"),
                      QStringLiteral("sig:exception|https://shop.example/checkout|TypeError: "
                                     "Cannot read properties of undefined (reading 'total') at "
                                     "Cart.render (https://shop.example/static/js/"
                                     "main.0123456789abcdef.chunk.js)"),
                      QStringLiteral("prj:") + project.toString(QUuid::WithoutBraces).toUpper(),
                      QStringLiteral("prj:00000000-0000-0000-0000-000000000001"),
                      QStringLiteral("an older kind of key")};
    });
    ok &= saveBrowser(port, folder, QStringLiteral("browser-errors-connected-several-muted"));

    settings.setBrowserDebuggingPort(9333);
    settings.changeMutedErrors([](MutedErrors &muted) {
        muted.keys = {QStringLiteral("src:https://cdn.example/analytics.js")};
    });
    port.connected = false;
    ok &= saveBrowser(port, folder, QStringLiteral("browser-errors-one-muted-not-connected"));

    settings.setBrowserBridgeEnabled(false);
    ok &= saveBrowser(port, folder, QStringLiteral("browser-errors-bridge-off"));

    settings.changeMutedErrors([&project](MutedErrors &muted) {
        muted.keys = {QStringLiteral("src:GET https://api.example/v1/orders"),
                      QStringLiteral("sig:network|POST https://api.example/v1/checkout|500 "
                                     "Internal Server Error while the order was being placed, "
                                     "after three retries that each took longer than the last"),
                      QStringLiteral("prj:") + project.toString(QUuid::WithoutBraces).toUpper(),
                      QStringLiteral("prj:gone"), QStringLiteral("an older kind of key")};
    });
    MutedErrorsSheetView sheet(new MutedErrorsSheet(port));
    ok &= save(sheet, folder, QStringLiteral("muted-errors-sheet"));
    settings.changeMutedErrors([](MutedErrors &muted) { muted.keys.clear(); });
    ok &= save(sheet, folder, QStringLiteral("muted-errors-sheet-empty"));
    return ok;
}

const Page browserErrors("browser errors page", renderBrowserErrors);

} // namespace

} // namespace tollix::gallery

#include "GalleryPages.h"
#include "GallerySettingsPage.h"

#include "app/AppModel.h"
#include "app/browser/BrowserBridge.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureLibrary.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/settings/BrowserErrorsPanel.h"
#include "ui/settings/BrowserErrorsPanelView.h"
#include "ui/settings/MutedErrorsSheet.h"
#include "ui/settings/MutedErrorsSheetView.h"

#include <QTemporaryDir>

namespace tollix::gallery {

namespace {

// A bridge whose browser is the one set here, and that follows none.
class InstalledBrowser final : public BrowserBridge
{
public:
    std::optional<DebuggingBrowser> installed;

    void setHooks(CDPDispatcher::Hooks) override {}
    void start(int) override {}
    void stop() override {}
    std::optional<QString> lastURL() const override { return std::nullopt; }
    std::optional<QString> browserVersion() const override { return std::nullopt; }
    QFuture<bool> chromiumBrowserRunning() const override
    {
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<std::optional<DebuggingBrowser>> installedBrowser() const override
    {
        return QtFuture::makeReadyFuture(installed);
    }
    QFuture<bool> debuggingEndpointAnswers(int) const override
    {
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<std::optional<ElementHit>> resolveElement(double, double) override
    {
        return QtFuture::makeReadyFuture(std::optional<ElementHit>());
    }
};

// A model over a library of its own and settings in memory, with the
// browser of the bridge.
struct BrowserModel
{
    AppModel::Services services()
    {
        AppModel::Services made;
        made.browser = &bridge;
        return made;
    }

    QTemporaryDir folder;
    LibraryStore store{folder.path()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    InstalledBrowser bridge;
    AppModel model{settings, store, services()};
};

bool saveBrowser(BrowserModel &browser, const QString &folder, const QString &name)
{
    AppModel &model = browser.model;
    BrowserErrorsPanel panel(browser.settings, model.browserCapture(), model.library(),
                             model.projectsController());
    auto *view = new BrowserErrorsPanelView(panel);
    if (!waitUntil([&panel] { return !panel.isSearching(); }))
        return false;
    return saveSettingsPage(view, folder, name, 720, ProjectSection::browser);
}

bool renderBrowserErrors(const QString &folder)
{
    bool ok = true;
    BrowserModel browser;
    AppSettings &settings = browser.settings;
    AppModel &model = browser.model;
    ok &= saveBrowser(browser, folder, QStringLiteral("browser-errors-not-connected-no-browser"));

    browser.bridge.installed =
        DebuggingBrowser{QStringLiteral("Chromium"), QStringLiteral("chromium")};
    model.browserCapture().setBrowserConnected(true);
    settings.setAutoMarkOnBrowserError(true);
    settings.setAutoMarkCooldownSeconds(45);
    Project storefront;
    storefront.id = QUuid::createUuid();
    storefront.name = QStringLiteral("Storefront");
    model.library().setProjects({storefront});
    const QUuid project = storefront.id;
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
    ok &= saveBrowser(browser, folder, QStringLiteral("browser-errors-connected-several-muted"));

    settings.setBrowserDebuggingPort(9333);
    settings.changeMutedErrors([](MutedErrors &muted) {
        muted.keys = {QStringLiteral("src:https://cdn.example/analytics.js")};
    });
    model.browserCapture().setBrowserConnected(false);
    ok &= saveBrowser(browser, folder, QStringLiteral("browser-errors-one-muted-not-connected"));

    settings.setBrowserBridgeEnabled(false);
    ok &= saveBrowser(browser, folder, QStringLiteral("browser-errors-bridge-off"));

    settings.changeMutedErrors([&project](MutedErrors &muted) {
        muted.keys = {QStringLiteral("src:GET https://api.example/v1/orders"),
                      QStringLiteral("sig:network|POST https://api.example/v1/checkout|500 "
                                     "Internal Server Error while the order was being placed, "
                                     "after three retries that each took longer than the last"),
                      QStringLiteral("prj:") + project.toString(QUuid::WithoutBraces).toUpper(),
                      QStringLiteral("prj:gone"), QStringLiteral("an older kind of key")};
    });
    MutedErrorsSheetView sheet(
        new MutedErrorsSheet(settings, model.library(), model.projectsController()));
    ok &= save(sheet, folder, QStringLiteral("muted-errors-sheet"));
    settings.changeMutedErrors([](MutedErrors &muted) { muted.keys.clear(); });
    ok &= save(sheet, folder, QStringLiteral("muted-errors-sheet-empty"));
    return ok;
}

const Page browserErrors("browser errors page", renderBrowserErrors);

} // namespace

} // namespace tollix::gallery

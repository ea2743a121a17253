#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "ports/FakeApplicationSettingsPort.h"
#include "support/LeaderDetectionFixture.h"

#include "app/permissions/PermissionProbe.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "ui/settings/HotKeyRecorderView.h"
#include "ui/settings/ShortcutsPanel.h"
#include "ui/settings/ShortcutsPanelView.h"

#include <X11/keysym.h>

#include <functional>

namespace tollix::gallery {

namespace {

LeaderKeyScan fixtureScan()
{
    return LeaderKeyScan{{
        test::leaderDetection(LeaderKeySource::neovim, "/home/dana/.config/nvim/init.lua", "Space"),
        test::leaderDetection(LeaderKeySource::vim, "/home/dana/.vimrc", nullptr),
        test::leaderDetection(LeaderKeySource::vi, nullptr, nullptr),
        test::leaderDetection(LeaderKeySource::emacs, nullptr, nullptr),
        test::leaderDetection(
            LeaderKeySource::tmux,
            "/home/dana/.config/tmux/a/rather/deeply/nested/configuration/tmux.conf", "Ctrl + A"),
        test::leaderDetection(LeaderKeySource::cmux, nullptr, nullptr),
        test::leaderDetection(LeaderKeySource::zellij, "/home/dana/.config/zellij/config.kdl",
                              "Space"),
    }};
}

bool saveShortcuts(AppSettings &settings, bool scanned, bool folded, const QString &folder,
                   const QString &name, ApplicationSettingsPort *recorders = nullptr,
                   const std::function<void(ShortcutsPanelView &)> &then = {})
{
    ShortcutsPanel::Environment environment;
    environment.home = QStringLiteral("/home/dana");
    if (scanned)
        environment.scan = [](const QString &, const QProcessEnvironment &) {
            return fixtureScan();
        };
    ShortcutsPanel panel(settings, environment);
    auto *view = new ShortcutsPanelView(panel, recorders);
    if (scanned && !waitUntil([&panel] { return panel.scan().has_value(); }))
        return false;
    if (folded)
        panel.toggleDetection();
    if (then)
        then(*view);
    return saveSettingsPage(view, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    ok &= saveShortcuts(settings, false, false, folder, QStringLiteral("shortcuts-looking"));
    ok &= saveShortcuts(settings, true, false, folder, QStringLiteral("shortcuts-no-leader"));
    settings.setLeaderKey(QStringLiteral("Space"));
    ok &= saveShortcuts(settings, true, false, folder, QStringLiteral("shortcuts-space-detected"));
    settings.setLeaderKey(QStringLiteral("Ctrl + Shift + F12"));
    ok &= saveShortcuts(settings, true, true, folder, QStringLiteral("shortcuts-custom-folded"));
    test::FakeApplicationSettingsPort wayland(settings);
    wayland.hotKeyUnavailable =
        SystemPermissionProbe::waylandHotKeyReason(QStringLiteral("/usr/bin/tollix"));
    ok &=
        saveShortcuts(settings, true, true, folder, QStringLiteral("shortcuts-wayland"), &wayland);
    // F5 pressed alone while the microphone's key records: refused, and the
    // row says why.
    test::FakeApplicationSettingsPort recorders(settings);
    ok &= saveShortcuts(
        settings, true, true, folder, QStringLiteral("shortcuts-microphone-key-refused"),
        &recorders, [](ShortcutsPanelView &view) {
            for (auto *recorder : view.findChildren<HotKeyRecorderView *>()) {
                if (recorder->controller().target() != HotKeyRecorderController::Target::microphone)
                    continue;
                recorder->controller().toggleRecording();
                recorder->controller().handleKey(XK_F5, 0);
            }
        });
    return ok;
}

const Page page("shortcuts page", render);

} // namespace

} // namespace tollix::gallery

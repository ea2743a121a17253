// The application's own settings pages: agent hand-off, updates,
// permissions and storage, and the shortcut recorder.

#include "GalleryPageModel.h"
#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "app/permissions/PermissionProbe.h"
#include "platform/clock/Clock.h"
#include "ports/FakeAmpSearch.h"
#include "ports/FakeApplicationSettingsPort.h"
#include "ui/settings/AgentHandoffSettingsView.h"
#include "ui/settings/AmpConnectSheet.h"
#include "ui/settings/AmpConnectSheetController.h"
#include "ui/settings/HotKeyRecorderView.h"
#include "ui/settings/PermissionsStorageSettingsView.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/UpdatesSettingsView.h"
#include "update/AppUpdater.h"
#include "update/FakeUpdateDriver.h"

#include <QVBoxLayout>
#include <QtCore/qtestsupport_core.h>

using namespace tollix;

namespace {

class FixedClock final : public platform::Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 5, 1), QTime(10, 30), Qt::UTC); }
    double hostTime() const override { return 0; }
};

// A page as the settings window shows it: its heading over it, 640 wide.
bool savePage(QWidget *page, ProjectSection section, const QString &folder, const QString &name)
{
    return gallery::saveSettingsPage(page, folder, name, 640, section);
}

bool renderHandoff(const QString &folder)
{
    bool ok = true;
    {
        gallery::PageModel model;
        test::FakeApplicationSettingsPort port(model.settings);
        port.server = true;
        port.listening = true;
        ok &=
            savePage(new AgentHandoffSettingsView(port, model.settings, model.problems),
                     ProjectSection::handoff, folder, QStringLiteral("settings-handoff-listening"));
    }
    {
        gallery::PageModel model;
        test::FakeApplicationSettingsPort port(model.settings);
        FixableProblem failure;
        failure.key = FixableProblem::Key::mcp;
        failure.message = QStringLiteral("The address is already in use. Port 8437 may be in use — "
                                         "pick another under Agent handoff.");
        model.problems.reportProblem(failure, false);
        ok &= savePage(new AgentHandoffSettingsView(port, model.settings, model.problems),
                       ProjectSection::handoff, folder, QStringLiteral("settings-handoff-failed"));
    }
    {
        gallery::PageModel model;
        test::FakeApplicationSettingsPort port(model.settings);
        model.settings.setMcpEnabled(false);
        ok &= savePage(new AgentHandoffSettingsView(port, model.settings, model.problems),
                       ProjectSection::handoff, folder, QStringLiteral("settings-handoff-off"));
    }
    return ok;
}

bool renderUpdates(const QString &folder)
{
    static const FixedClock clock;
    bool ok = true;
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    {
        AppUpdater updater(nullptr, std::nullopt, [](double, std::function<void()>) {});
        ok &= savePage(new UpdatesSettingsView(updater, settings, clock), ProjectSection::updates,
                       folder, QStringLiteral("settings-updates-no-feed"));
    }
    test::FakeUpdateDriver driver;
    AppUpdater updater(&driver, QUrl(QStringLiteral("https://updates.tollix.example/feed.json")),
                       [](double, std::function<void()>) {});
    updater.start();
    ok &= savePage(new UpdatesSettingsView(updater, settings, clock), ProjectSection::updates,
                   folder, QStringLiteral("settings-updates-idle"));
    updater.updateAvailable(QStringLiteral("0.2.0"));
    ok &= savePage(new UpdatesSettingsView(updater, settings, clock), ProjectSection::updates,
                   folder, QStringLiteral("settings-updates-available"));
    updater.updateStaged(QStringLiteral("0.2.0"), [] {});
    ok &= savePage(new UpdatesSettingsView(updater, settings, clock), ProjectSection::updates,
                   folder, QStringLiteral("settings-updates-ready"));
    return ok;
}

bool renderPermissions(const QString &folder)
{
    bool ok = true;
    gallery::PageModel model;
    test::FakeApplicationSettingsPort port(model.settings);
    port.granted = {{PermissionKind::screenRecording, true},
                    {PermissionKind::inputMonitoring, true},
                    {PermissionKind::accessibility, false},
                    {PermissionKind::microphone, true},
                    {PermissionKind::speechRecognition, false}};
    ok &=
        savePage(new PermissionsStorageSettingsView(port, model.store), ProjectSection::permissions,
                 folder, QStringLiteral("settings-permissions-some-missing"));
    for (PermissionKind kind : allPermissionKinds())
        port.granted.insert(kind, true);
    ok &=
        savePage(new PermissionsStorageSettingsView(port, model.store), ProjectSection::permissions,
                 folder, QStringLiteral("settings-permissions-all-granted"));
    for (PermissionKind kind : {PermissionKind::screenRecording, PermissionKind::inputMonitoring})
        port.unavailable.insert(kind, SystemPermissionProbe::waylandReason(kind));
    ok &=
        savePage(new PermissionsStorageSettingsView(port, model.store), ProjectSection::permissions,
                 folder, QStringLiteral("settings-permissions-wayland"));
    return ok;
}

bool renderRecorder(const QString &folder)
{
    gallery::PageModel model;
    test::FakeApplicationSettingsPort port(model.settings);
    auto *capture =
        new HotKeyRecorderView(port, model.settings, HotKeyRecorderController::Target::capture);
    auto *wheel =
        new HotKeyRecorderView(port, model.settings, HotKeyRecorderController::Target::toolWheel);
    wheel->controller().toggleRecording();
    std::unique_ptr<QWidget> backdrop(gallery::row({capture, wheel}));
    const bool ok = gallery::save(*backdrop, folder, QStringLiteral("settings-hotkey-recorder"));
    wheel->controller().stopRecording();
    return ok;
}

bool renderAmpSheet(const QString &folder)
{
    struct Case
    {
        QString name;
        bool projectFields;
        bool hold;
        std::optional<AmpInstallation> tool;
        QString storedPath;
    };
    const AmpInstallation found{QStringLiteral("/home/alice/.local/bin/amp"),
                                QStringLiteral("0.0.1747 (released 2026-05-01)")};
    const Case cases[] = {
        {QStringLiteral("amp-sheet-checking"), true, true, found, {}},
        {QStringLiteral("amp-sheet-found"), true, false, found, {}},
        {QStringLiteral("amp-sheet-connected"), true, false, found, found.executable},
        {QStringLiteral("amp-sheet-not-found"), false, false, std::nullopt, {}},
    };
    bool ok = true;
    for (const Case &c : cases) {
        gallery::PageModel model;
        test::FakeAmpSearch search;
        search.tool = c.tool;
        search.holdSearches = c.hold;
        model.settings.setAmpCLIPath(c.storedPath);
        model.changeProject(model.addProject(QStringLiteral("Storefront")), [](Project &project) {
            project.ampProject = QStringLiteral("acme/storefront");
            project.ampOrbSize = QStringLiteral("a1.large");
        });
        AmpConnectSheet sheet(model.settings, model.library, search.detector(), c.projectFields);
        sheet.show();
        if (!c.hold)
            ok &= QTest::qWaitFor([&sheet] { return !sheet.controller().isChecking(); }, 10000);
        ok &= gallery::save(sheet, folder, c.name);
        sheet.hide();
        // The held search ends before the search goes.
        search.answerSearch();
        ok &= QTest::qWaitFor([&sheet] { return !sheet.controller().isChecking(); }, 10000);
    }
    return ok;
}

const gallery::Page ampSheet("amp-sheet", renderAmpSheet);
const gallery::Page handoff("settings-handoff", renderHandoff);
const gallery::Page updates("settings-updates", renderUpdates);
const gallery::Page permissions("settings-permissions", renderPermissions);
const gallery::Page recorder("settings-hotkey-recorder", renderRecorder);

} // namespace

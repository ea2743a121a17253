#include "app/problems/ProblemsController.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "ports/FakeApplicationSettingsPort.h"
#include "storage/LibraryStore.h"
#include "ui/settings/AgentHandoffSettingsController.h"
#include "ui/settings/AgentHandoffSettingsView.h"
#include "ui/settings/HotKeyRecorderView.h"
#include "ui/settings/PermissionsStorageController.h"
#include "ui/settings/PermissionsStorageSettingsView.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/UpdatesSettingsController.h"
#include "update/AppUpdater.h"
#include "update/FakeUpdateDriver.h"
#include "windows/shell/PixelContrast.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;
using Outcome = HotKeyRecorderController::KeyOutcome;
using Target = HotKeyRecorderController::Target;

namespace {

constexpr quint32 ctrl = HotKeyCombo::ctrlModifier;
constexpr quint32 shift = HotKeyCombo::shiftModifier;
constexpr quint32 alt = HotKeyCombo::altModifier;
constexpr quint32 super = HotKeyCombo::superModifier;

// Settings in memory with the port over them, and the problems the pages
// read.
struct Pages
{
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    test::FakeApplicationSettingsPort port{settings};
};

} // namespace

TEST(SettingsSwitch, TheTrackStandsOutFromThePageOnAndOff)
{
    for (const bool on : {false, true}) {
        SettingsSwitch control;
        control.setChecked(on);
        control.resize(control.sizeHint());
        QPixmap picture(control.size());
        picture.fill(Qt::white);
        control.render(&picture);
        // The track beside the knob, on the side the knob is not.
        const QImage image = picture.toImage();
        const int x = on ? 5 : image.width() - 6;
        const QColor track = image.pixelColor(x, image.height() / 2);
        EXPECT_GE(test::contrastRatio(track, Qt::white), 3.0) << (on ? "on" : "off");
    }
}

TEST(HotKeyRecorder, WhatEachKeyPressComesTo)
{
    struct Case
    {
        const char *name;
        quint32 keysym;
        quint32 modifiers;
        Outcome outcome;
        // What is stored when it is.
        HotKeyCombo stored;
    };
    const Case cases[] = {
        {"Escape cancels", XK_Escape, ctrl, Outcome::cancelled, {}},
        {"a modifier on its own waits", XK_Control_L, ctrl, Outcome::waiting, {}},
        {"AltGr on its own waits", XK_ISO_Level3_Shift, 0, Outcome::waiting, {}},
        {"a bare letter is refused", XK_b, 0, Outcome::refused, {}},
        {"Shift alone is refused", XK_B, shift, Outcome::refused, {}},
        {"a bare function key is refused", XK_F5, 0, Outcome::refused, {}},
        {"Ctrl and a letter", XK_k, ctrl, Outcome::stored, {quint16(XK_k), ctrl}},
        {"Shift's capital is stored as the key",
         XK_K,
         ctrl | shift,
         Outcome::stored,
         {quint16(XK_k), ctrl | shift}},
        {"Super and a function key", XK_F5, super, Outcome::stored, {quint16(XK_F5), super}},
        {"Alt and Super", XK_b, alt | super, Outcome::stored, {quint16(XK_b), alt | super}},
    };
    for (const Target target : {Target::capture, Target::toolWheel, Target::microphone}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            Pages pages;
            test::FakeApplicationSettingsPort &port = pages.port;
            const QMap<Target, QList<HotKeyCombo> *> asked{
                {Target::capture, &port.captureKeys},
                {Target::toolWheel, &port.wheelKeys},
                {Target::microphone, &port.microphoneKeys}};
            HotKeyRecorderController recorder(port, pages.settings, target);
            const HotKeyCombo before = recorder.current();
            recorder.toggleRecording();

            EXPECT_EQ(recorder.handleKey(c.keysym, c.modifiers), c.outcome);

            const bool stored = c.outcome == Outcome::stored;
            const bool stillRecording =
                c.outcome == Outcome::waiting || c.outcome == Outcome::refused;
            EXPECT_EQ(recorder.isRecording(), stillRecording);
            for (auto each = asked.cbegin(); each != asked.cend(); ++each)
                EXPECT_EQ(*each.value(), stored && each.key() == target
                                             ? QList<HotKeyCombo>{c.stored}
                                             : QList<HotKeyCombo>{});
            EXPECT_EQ(recorder.current(), stored ? c.stored : before);
            // A refusal says why until the next key.
            EXPECT_EQ(recorder.refusal().isEmpty(), c.outcome != Outcome::refused);
        }
    }
}

TEST(HotKeyRecorder, ARefusedKeySaysWhyUntilTheNextKeyOrTheEnd)
{
    Pages pages;
    HotKeyRecorderController recorder(pages.port, pages.settings, Target::microphone);
    EXPECT_EQ(recorder.displayText(), "Super F5");
    recorder.toggleRecording();
    EXPECT_EQ(recorder.handleKey(XK_F5, 0), Outcome::refused);
    EXPECT_EQ(recorder.refusal(), "F5 alone would take that key from every other program. Add "
                                  "Ctrl, Alt or Super.");
    EXPECT_EQ(recorder.handleKey(XK_F5, shift), Outcome::refused);
    EXPECT_EQ(recorder.refusal(), "Shift+F5 would take that key from every other program. Add "
                                  "Ctrl, Alt or Super.");
    EXPECT_EQ(recorder.handleKey(XK_Escape, 0), Outcome::cancelled);
    EXPECT_EQ(recorder.refusal(), QString());
    recorder.toggleRecording();
    EXPECT_EQ(recorder.handleKey(XK_F5, 0), Outcome::refused);
    EXPECT_EQ(recorder.handleKey(XK_m, super | shift), Outcome::stored);
    EXPECT_EQ(recorder.refusal(), QString());
    EXPECT_EQ(pages.settings.microphoneHotKey(), (HotKeyCombo{quint16(XK_m), super | shift}));
}

TEST(HotKeyRecorder, KeyCapTextAndRecordingLabel)
{
    EXPECT_EQ(HotKeyRecorderController::keyCapText({quint16(XK_F5), 0}), "F5");
    EXPECT_EQ(HotKeyRecorderController::keyCapText({quint16(XK_b), alt | super}), "Alt Super B");
    EXPECT_EQ(HotKeyRecorderController::keyCapText({quint16(XK_space), ctrl | shift}),
              "Ctrl Shift Space");

    Pages pages;
    HotKeyRecorderController recorder(pages.port, pages.settings, Target::toolWheel);
    EXPECT_EQ(recorder.displayText(), "Alt T");
    recorder.toggleRecording();
    EXPECT_EQ(recorder.displayText(), "Press keys…");
    // A second click cancels without a change.
    recorder.toggleRecording();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.displayText(), "Alt T");
}

TEST(HotKeyRecorder, WhileRecordingTheFieldTakesEveryKeyOfTheApplicationAndHidingEndsIt)
{
    Pages pages;
    test::FakeApplicationSettingsPort &port = pages.port;
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *recorder = new HotKeyRecorderView(port, pages.settings, Target::capture, &window);
    window.show();

    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder->controller().isRecording());
    EXPECT_EQ(recorder->cap()->text(), "Press keys…");
    // A refused key is swallowed too: the line edit never sees it.
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(recorder->controller().isRecording());
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(port.captureKeys, (QList<HotKeyCombo>{{quint16(XK_k), ctrl | alt}}));
    EXPECT_FALSE(recorder->controller().isRecording());
    EXPECT_EQ(recorder->cap()->text(), "Ctrl Alt K");

    // Hidden while it waits: the keys reach the window again.
    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder->controller().isRecording());
    recorder->hide();
    EXPECT_FALSE(recorder->controller().isRecording());
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(port.captureKeys.size(), 1);
}

TEST(AgentHandoffSettings, TheStatusLineListeningFirstThenTheFailureThenNotRunning)
{
    FixableProblem failure;
    failure.key = FixableProblem::Key::mcp;
    failure.message = QStringLiteral("Address in use. Port 8437 may be in use.");
    struct Case
    {
        const char *name;
        bool server;
        bool listening;
        bool failed;
        AgentHandoffSettingsController::Status::Kind kind;
        QString text;
    };
    using Kind = AgentHandoffSettingsController::Status::Kind;
    const Case cases[] = {
        {"listening", true, true, false, Kind::listening, "Listening on 127.0.0.1:8437"},
        {"listening beats an old failure", true, true, true, Kind::listening,
         "Listening on 127.0.0.1:8437"},
        {"started, not listening yet", true, false, false, Kind::notRunning, "Not running"},
        {"failed", false, false, true, Kind::failed, failure.message},
        {"off", false, false, false, Kind::notRunning, "Not running"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        pages.port.server = c.server;
        pages.port.listening = c.listening;
        if (c.failed)
            pages.problems.reportProblem(failure, false);
        AgentHandoffSettingsController page(pages.port, pages.settings, pages.problems);
        EXPECT_EQ(page.status(), (AgentHandoffSettingsController::Status{c.kind, c.text}));
    }
}

TEST(AgentHandoffSettings, PortsAreKeptWithinTheUserRange)
{
    const std::pair<qint64, qint64> cases[] = {
        {0, 1024},    {80, 1024},     {1023, 1024},   {1024, 1024},
        {8437, 8437}, {65535, 65535}, {65536, 65535}, {999999, 65535},
    };
    for (const auto &[typed, kept] : cases) {
        SCOPED_TRACE(typed);
        Pages pages;
        AgentHandoffSettingsController page(pages.port, pages.settings, pages.problems);
        QSignalSpy changed(&page, &AgentHandoffSettingsController::changed);
        page.commitPort(typed);
        EXPECT_EQ(pages.settings.mcpPort(), kept);
        // Even an unchanged value redraws the field with what is stored.
        EXPECT_GE(changed.count(), 1);
    }
}

TEST(AgentHandoffSettings, TheSwitchAndRestartDriveTheServer)
{
    Pages pages;
    test::FakeApplicationSettingsPort &port = pages.port;
    AppSettings &settings = pages.settings;
    AgentHandoffSettingsView page(port, settings, pages.problems);
    page.portField()->setText(QStringLiteral("9100"));
    QTest::keyClick(page.portField(), Qt::Key_Return);
    // Stored before the restart, so the server comes back on the new port.
    EXPECT_EQ(settings.mcpPort(), 9100);
    EXPECT_EQ(port.calls, (QStringList{"stop", "start"}));
    EXPECT_EQ(port.startedPorts, QList<qint64>{9100});

    port.calls.clear();
    page.enabledSwitch()->click();
    EXPECT_FALSE(settings.mcpEnabled());
    EXPECT_FALSE(page.restartButton()->isEnabled());
    EXPECT_EQ(port.calls, QStringList{"stop"});
    // Switched off, Return only stops: nothing starts.
    QTest::keyClick(page.portField(), Qt::Key_Return);
    EXPECT_FALSE(port.server);

    port.calls.clear();
    page.enabledSwitch()->click();
    EXPECT_TRUE(settings.mcpEnabled());
    EXPECT_EQ(port.calls, QStringList{"start"});
    port.listening = true;
    emit port.mcpStateChanged();
    EXPECT_EQ(page.statusText(), "Listening on 127.0.0.1:9100");

    page.portField()->setText(QStringLiteral("80"));
    QTest::keyClick(page.portField(), Qt::Key_Tab);
    emit page.portField()->editingFinished();
    EXPECT_EQ(settings.mcpPort(), 1024);
    EXPECT_EQ(page.portField()->text(), "1024");
}

TEST(AgentHandoffSettings, ANewPortLeftInTheFieldMovesTheServer)
{
    struct Case
    {
        const char *name;
        bool enabled;
        QString typed;
        QStringList calls;
        QList<qint64> startedPorts;
    };
    const Case cases[] = {
        // The status line names the stored port: the server goes there too.
        {"running, new port", true, "9200", {"stop", "start"}, {9200}},
        {"running, same port", true, "8437", {}, {}},
        {"switched off", false, "9200", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        test::FakeApplicationSettingsPort &port = pages.port;
        pages.settings.setMcpEnabled(c.enabled);
        port.server = c.enabled;
        port.listening = c.enabled;
        AgentHandoffSettingsView page(port, pages.settings, pages.problems);
        page.portField()->setText(c.typed);
        emit page.portField()->editingFinished();
        EXPECT_EQ(port.calls, c.calls);
        EXPECT_EQ(port.startedPorts, c.startedPorts);
        EXPECT_EQ(pages.settings.mcpPort(), c.typed.toLongLong());
    }

    // Return with a new port moves the server once, not twice.
    Pages pages;
    test::FakeApplicationSettingsPort &port = pages.port;
    port.server = true;
    AgentHandoffSettingsView page(port, pages.settings, pages.problems);
    page.portField()->setText(QStringLiteral("9300"));
    QTest::keyClick(page.portField(), Qt::Key_Return);
    EXPECT_EQ(port.calls, (QStringList{"stop", "start"}));
    EXPECT_EQ(port.startedPorts, QList<qint64>{9300});
}

namespace {

class UpdatesPage : public ::testing::Test
{
protected:
    test::FakeUpdateDriver driver;
    QList<std::function<void()>> delayed;
    AppUpdater updater{
        &driver, QUrl(QStringLiteral("https://updates.example.org/feed.json")),
        [this](double, std::function<void()> action) { delayed.append(std::move(action)); }};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    UpdatesSettingsController page{updater, settings};
};

} // namespace

TEST_F(UpdatesPage, TheUpdateRowFollowsTheUpdatersState)
{
    using Button = UpdatesSettingsController::UpdateRow::Button;
    EXPECT_FALSE(page.updateRow().has_value());
    updater.start();
    updater.updateFound(QStringLiteral("1.5"));
    EXPECT_EQ(page.updateRow(),
              (UpdatesSettingsController::UpdateRow{"Downloading 1.5…", Button::none}));
    updater.updateAvailable(QStringLiteral("1.6"));
    EXPECT_EQ(page.updateRow(),
              (UpdatesSettingsController::UpdateRow{"1.6 available", Button::show}));
    updater.updateStaged(QStringLiteral("1.6"), [] {});
    EXPECT_EQ(page.updateRow(),
              (UpdatesSettingsController::UpdateRow{"1.6 downloaded", Button::restartNow}));
}

TEST_F(UpdatesPage, TheAutomaticSwitchIsOffAndInertUntilTheUpdaterRuns)
{
    EXPECT_FALSE(page.checksAutomatically());
    page.setChecksAutomatically(false);
    EXPECT_TRUE(settings.checkForUpdatesAutomatically());
    page.checkNow();
    EXPECT_EQ(driver.userChecks, 0);

    updater.start();
    EXPECT_TRUE(page.checksAutomatically());
    page.setChecksAutomatically(false);
    EXPECT_FALSE(settings.checkForUpdatesAutomatically());
    EXPECT_FALSE(page.checksAutomatically());
    page.checkNow();
    EXPECT_EQ(driver.userChecks, 1);

    // Development builds are only stored; no check starts.
    page.setReceivesDevelopmentBuilds(true);
    EXPECT_TRUE(settings.receiveDevelopmentBuilds());
    EXPECT_EQ(driver.userChecks, 1);
}

TEST_F(UpdatesPage, Texts)
{
    EXPECT_EQ(UpdatesSettingsController::versionText(QStringLiteral("1.4"), QStringLiteral("212")),
              "1.4 (212)");
    EXPECT_EQ(UpdatesSettingsController::versionText(std::nullopt, QStringLiteral("212")),
              "? (212)");
    EXPECT_EQ(UpdatesSettingsController::versionText(std::nullopt, std::nullopt), "? (?)");
    EXPECT_TRUE(page.feedNote().startsWith("Tollix asks updates.example.org for a newer"));
    EXPECT_TRUE(UpdatesSettingsController::feedNote(QUrl(QStringLiteral("file:///feed.json")))
                    .startsWith("Tollix asks the update server for"));
    EXPECT_TRUE(UpdatesSettingsController::noFeedNotice().contains("updates.json"));

    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);
    const std::pair<qint64, const char *> ages[] = {
        {0, "now"},
        {1, "1 second ago"},
        {59, "59 seconds ago"},
        {60, "1 minute ago"},
        {2 * 3600, "2 hours ago"},
        {86400, "yesterday"},
        {3 * 86400, "3 days ago"},
        {7 * 86400, "last week"},
        {20 * 86400, "2 weeks ago"},
        {40 * 86400, "last month"},
        {800 * 86400, "2 years ago"},
    };
    for (const auto &[seconds, text] : ages)
        EXPECT_EQ(UpdatesSettingsController::relativeText(now.addSecs(-seconds), now), text);
    // The driver's last check, and none.
    EXPECT_EQ(page.lastCheckedText(now), "Never");
    updater.start();
    EXPECT_EQ(page.lastCheckedText(*driver.last), "now");
}

TEST(PermissionsStorage, ARowPerFacilityInOrder)
{
    Pages pages;
    pages.port.granted = {{PermissionKind::screenRecording, false},
                          {PermissionKind::inputMonitoring, true},
                          {PermissionKind::microphone, false}};
    QTemporaryDir folder;
    const LibraryStore store(folder.path());
    PermissionsStorageController page(pages.port, store);
    const auto rows = page.rows();
    ASSERT_EQ(rows.size(), 5);
    const std::tuple<const char *, bool, const char *, const char *> expected[] = {
        {"Screen Recording", false, "Required", "circle"},
        {"Input Monitoring", true, "Granted", "checkmark.circle.fill"},
        {"Accessibility", false, "Not granted", "circle"},
        {"Microphone", false, "Not granted", "circle"},
        {"Speech Recognition", false, "Not granted", "circle"},
    };
    for (int i = 0; i < 5; ++i) {
        const auto &[title, granted, state, symbol] = expected[i];
        SCOPED_TRACE(title);
        EXPECT_EQ(rows[i].title, title);
        EXPECT_EQ(rows[i].granted, granted);
        EXPECT_EQ(rows[i].stateText, state);
        EXPECT_EQ(rows[i].symbol, symbol);
    }
}

TEST(PermissionsStorage, AFacilityThisDesktopLacksSaysWhyAndOffersNoCheck)
{
    Pages pages;
    pages.port.granted = {{PermissionKind::screenRecording, true},
                          {PermissionKind::accessibility, false}};
    pages.port.unavailable = {{PermissionKind::screenRecording, QStringLiteral("not here")}};
    QTemporaryDir folder;
    const LibraryStore store(folder.path());
    PermissionsStorageSettingsView view(pages.port, store);
    const QList<PermissionsStorageController::Row> rows = view.controller().rows();
    EXPECT_FALSE(rows[0].granted) << "a stale answer does not count";
    EXPECT_EQ(rows[0].stateText, QStringLiteral("Not available"));
    EXPECT_EQ(rows[0].unavailableReason, QStringLiteral("not here"));

    const auto checks = [&](PermissionKind kind) {
        return view.findChild<QWidget *>(toText(kind))
            ->findChildren<QWidget *>(QStringLiteral("checkAgain"))
            .size();
    };
    EXPECT_EQ(checks(PermissionKind::screenRecording), 0);
    EXPECT_EQ(checks(PermissionKind::accessibility), 1);
    const QList<QLabel *> reasons =
        view.findChildren<QLabel *>(QStringLiteral("unavailableReason"));
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_EQ(reasons[0]->text(), QStringLiteral("not here"));
}

// The note under the rows sends the user to a button the page shows, with
// every facility working and with one missing.
TEST(PermissionsStorage, TheNoteNamesAButtonThePageShows)
{
    for (const bool allGranted : {true, false}) {
        SCOPED_TRACE(allGranted);
        Pages pages;
        pages.port.granted = {{PermissionKind::screenRecording, true},
                              {PermissionKind::inputMonitoring, true},
                              {PermissionKind::accessibility, allGranted},
                              {PermissionKind::microphone, true},
                              {PermissionKind::speechRecognition, true}};
        QTemporaryDir folder;
        const LibraryStore store(folder.path());
        PermissionsStorageSettingsView view(pages.port, store);
        QString named;
        for (const QLabel *label : view.findChildren<QLabel *>()) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("then use “([^”]+)”")).match(label->text());
            if (match.hasMatch())
                named = match.captured(1);
        }
        ASSERT_FALSE(named.isEmpty());
        QStringList shown;
        for (const QAbstractButton *button : view.findChildren<QAbstractButton *>())
            shown.append(button->text());
        EXPECT_TRUE(shown.contains(named))
            << named.toStdString() << " among " << shown.join(", ").toStdString();
    }
}

TEST(PermissionsStorage, ShowingThePageProbesAgainAndMeasuresTheLibraryOffTheMainThread)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    for (const auto &[name, size] : {std::pair{"a.mp4", 3000}, std::pair{"Sessions/b.json", 500}}) {
        QDir().mkpath(QFileInfo(root + u'/' + QLatin1String(name)).absolutePath());
        QFile file(root + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    // A link to a large folder elsewhere is not followed.
    QTemporaryDir elsewhere;
    QFile big(elsewhere.path() + QStringLiteral("/big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(100000, 'x'));
    big.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), root + QStringLiteral("/linked")));

    Pages pages;
    test::FakeApplicationSettingsPort &port = pages.port;
    const LibraryStore store(root);
    PermissionsStorageController page(port, store);
    EXPECT_EQ(page.librarySizeText(), PermissionsStorageController::sizeText(0));
    QSignalSpy measured(&page, &PermissionsStorageController::librarySizeChanged);
    page.appeared();
    EXPECT_EQ(port.calls, QStringList{"refresh"});
    ASSERT_TRUE(measured.wait(30000));
    EXPECT_GE(page.librarySize(), 3500);
    EXPECT_LT(page.librarySize(), 100000);
    EXPECT_EQ(page.librarySizeText(), PermissionsStorageController::sizeText(page.librarySize()));

    page.showLibrary();
    EXPECT_EQ(port.revealed, QStringList{root});
}

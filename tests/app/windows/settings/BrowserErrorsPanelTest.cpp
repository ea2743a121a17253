// The browser errors page and the muted errors sheet: the page's texts and
// which rows can be used, what its controls store, the command it copies
// (the browser problem's own), and the sheet's order, labels and unmuting,
// with Return and Escape closing it like Done.

#include "app/library/CaptureLibrary.h"
#include "support/ModelFixture.h"
#include "windows/shell/PlainControls.h"

#include "app/browser/BrowserCaptureController.h"
#include "app/ports/ModelProjectWindowPort.h"
#include "app/problems/FixableProblem.h"
#include "app/projects/ProjectsController.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"
#include "ui/project/ProjectWindow.h"
#include "ui/settings/BrowserErrorsPanel.h"
#include "ui/settings/BrowserErrorsPanelView.h"
#include "ui/settings/DictationPanelView.h"
#include "ui/settings/MutedErrorsSheet.h"
#include "ui/settings/MutedErrorsSheetView.h"
#include "ui/settings/SettingSlider.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsPages.h"
#include "ui/settings/SettingsSwitch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QSet<QString> keys(std::initializer_list<const char *> texts)
{
    QSet<QString> set;
    for (const char *text : texts)
        set.insert(QString::fromUtf8(text));
    return set;
}

// A project of the library with the given id.
Project projectWithID(const QUuid &id, const QString &name)
{
    Project project;
    project.id = id;
    project.name = name;
    return project;
}

class BrowserErrorsPanelTest : public test::ModelFixture
{
protected:
    // The page's rules over the fixture's model.
    std::unique_ptr<BrowserErrorsPanel> makePanel()
    {
        return std::make_unique<BrowserErrorsPanel>(
            settings, model().browserCapture(), model().library(), model().projectsController());
    }
    MutedErrorsSheet *makeSheet()
    {
        return new MutedErrorsSheet(settings, model().library(), model().projectsController());
    }
};

TEST(BrowserErrorsTexts, RowDetails)
{
    EXPECT_EQ(BrowserErrorsPanel::bridgeDetail(9222),
              QStringLiteral("Console exceptions, failed requests, and extension errors from "
                             "Chrome on localhost:9222"));
    const struct
    {
        qsizetype count;
        const char *detail;
    } muted[] = {
        {0, "Nothing muted"},
        {1, "1 error signature or sources muted"},
        {2, "2 error signatures or sources muted"},
        {11, "11 error signatures or sources muted"},
    };
    for (const auto &each : muted)
        EXPECT_EQ(BrowserErrorsPanel::mutedDetail(each.count), QString::fromUtf8(each.detail));
    const struct
    {
        double seconds;
        const char *detail;
    } cooldowns[] = {
        {30, "At most one automatic capture every 30 s"},
        {10.9, "At most one automatic capture every 10 s"},
        {120, "At most one automatic capture every 120 s"},
    };
    for (const auto &each : cooldowns)
        EXPECT_EQ(BrowserErrorsPanel::cooldownDetail(each.seconds), QString::fromUtf8(each.detail));
}

TEST_F(BrowserErrorsPanelTest, RowsFollowTheBridgeAndAutomaticCapture)
{
    const auto panel = makePanel();
    BrowserErrorsPanelView view(*panel);
    const struct
    {
        bool bridge;
        bool autoMark;
        bool connected;
        bool connectedPill;
        bool notConnectedPill;
        bool autoMarkRow;
        bool cooldownRow;
    } cases[] = {
        {true, false, false, false, true, true, false},
        {true, true, false, false, true, true, true},
        {true, true, true, true, false, true, true},
        // Off: no pill, and both capture rows dimmed whatever they hold.
        {false, true, true, false, false, false, false},
        {false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        settings.setBrowserBridgeEnabled(c.bridge);
        settings.setAutoMarkOnBrowserError(c.autoMark);
        model().browserCapture().setBrowserConnected(c.connected);
        const std::string name = QStringLiteral("bridge %1, auto %2, connected %3")
                                     .arg(c.bridge)
                                     .arg(c.autoMark)
                                     .arg(c.connected)
                                     .toStdString();
        EXPECT_EQ(view.connectedPill()->isVisibleTo(&view), c.connectedPill) << name;
        EXPECT_EQ(view.notConnectedPill()->isVisibleTo(&view), c.notConnectedPill) << name;
        EXPECT_EQ(view.autoMarkRow()->isEnabled(), c.autoMarkRow) << name;
        EXPECT_EQ(view.cooldownRow()->isEnabled(), c.cooldownRow) << name;
        // A row that cannot be used is dimmed as a whole.
        EXPECT_EQ(view.cooldownRow()->graphicsEffect() == nullptr, c.cooldownRow) << name;
        EXPECT_EQ(view.bridgeSwitch()->isChecked(), c.bridge) << name;
        EXPECT_EQ(view.autoMarkSwitch()->isChecked(), c.autoMark) << name;
    }
}

TEST_F(BrowserErrorsPanelTest, ADebuggingBrowserShowsAsConnectedWhileNothingRecords)
{
    settings.setBrowserDebuggingPort(9333);
    browser.holdEndpoint = true;
    const auto panel = makePanel();
    BrowserErrorsPanelView view(*panel);
    const auto showsConnected = [&](bool connected) {
        return view.connectedPill()->isVisibleTo(&view) == connected &&
               view.notConnectedPill()->isVisibleTo(&view) == !connected;
    };
    // Made but not shown, the page asks nothing.
    EXPECT_TRUE(browser.endpointPorts.isEmpty());
    view.show();
    ASSERT_EQ(browser.endpointPorts, QList<int>{9333});
    EXPECT_TRUE(showsConnected(false));
    browser.answerEndpoint(0, true);
    EXPECT_TRUE(test::waitFor([&] { return showsConnected(true); }));
    EXPECT_FALSE(model().browserCapture().browserConnected());

    // Another port is asked at once, and only the newest question's answer
    // counts, whichever comes first.
    settings.setBrowserDebuggingPort(9444);
    settings.setBrowserDebuggingPort(9555);
    ASSERT_EQ(browser.endpointPorts, (QList<int>{9333, 9444, 9555}));
    browser.answerEndpoint(2, false);
    EXPECT_TRUE(test::waitFor([&] { return showsConnected(false); }));
    browser.answerEndpoint(1, true);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(showsConnected(false));

    // A browser started while the page was away shows on the next showing.
    view.hide();
    settings.setBrowserDebuggingPort(9444);
    EXPECT_EQ(browser.endpointPorts.size(), 3);
    browser.holdEndpoint = false;
    browser.endpointAnswers = false;
    view.show();
    EXPECT_TRUE(test::waitFor([&] { return showsConnected(false); }));
    view.hide();
    browser.endpointAnswers = true;
    view.show();
    EXPECT_TRUE(test::waitFor([&] { return showsConnected(true); }));
    EXPECT_EQ(browser.endpointPorts.mid(3), (QList<int>{9444, 9444}));

    // With the bridge off there is nothing to show or ask.
    settings.setBrowserBridgeEnabled(false);
    view.hide();
    view.show();
    EXPECT_TRUE(view.connectedPill()->isHidden());
    EXPECT_TRUE(view.notConnectedPill()->isHidden());
    EXPECT_EQ(browser.endpointPorts.size(), 5);
}

TEST_F(BrowserErrorsPanelTest, ControlsStoreTheirSettings)
{
    const auto panel = makePanel();
    BrowserErrorsPanelView view(*panel);
    view.bridgeSwitch()->click();
    EXPECT_FALSE(settings.browserBridgeEnabled());
    view.attachSwitch()->click();
    EXPECT_FALSE(settings.attachErrorsIndividually());
    view.bridgeSwitch()->click();
    view.autoMarkSwitch()->click();
    EXPECT_TRUE(settings.autoMarkOnBrowserError());

    // The slider keeps to 10 to 120 in steps of 5, and the row follows it.
    view.show();
    const struct
    {
        Qt::Key key;
        double stored;
    } moves[] = {{Qt::Key_Right, 35},
                 {Qt::Key_Home, 10},
                 {Qt::Key_Left, 10},
                 {Qt::Key_End, 120},
                 {Qt::Key_Right, 120}};
    for (const auto &move : moves) {
        QTest::keyClick(view.cooldownSlider(), move.key);
        EXPECT_EQ(settings.autoMarkCooldownSeconds(), move.stored) << move.key;
    }
    EXPECT_EQ(view.cooldownDetail()->text(),
              QStringLiteral("At most one automatic capture every 120 s"));

    AppSettings reread(defaults);
    EXPECT_TRUE(reread.browserBridgeEnabled());
    EXPECT_FALSE(reread.attachErrorsIndividually());
    EXPECT_TRUE(reread.autoMarkOnBrowserError());
    EXPECT_EQ(reread.autoMarkCooldownSeconds(), 120);
}

TEST_F(BrowserErrorsPanelTest, CopiesTheCommandForTheBrowserFoundHere)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    {
        // Nothing installed: nothing to copy, and the button says why.
        const auto panel = makePanel();
        BrowserErrorsPanelView view(*panel);
        ASSERT_TRUE(test::waitFor([&] { return !panel->isSearching(); }));
        EXPECT_FALSE(view.copyButton()->isEnabled());
        EXPECT_EQ(view.copyButton()->toolTip(),
                  QStringLiteral("No Chrome, Chromium, Brave, Edge or Vivaldi found on this "
                                 "computer"));
        EXPECT_FALSE(panel->copyStartCommand());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    browser.installed =
        DebuggingBrowser{QStringLiteral("Chromium"), QStringLiteral("/usr/bin/chromium")};
    const auto panel = makePanel();
    BrowserErrorsPanelView view(*panel);
    ASSERT_TRUE(test::waitFor([&] { return view.copyButton()->isEnabled(); }));
    EXPECT_TRUE(view.copyButton()->toolTip().startsWith(QStringLiteral("Start Chromium yourself")));
    view.copyButton()->click();
    ASSERT_TRUE(panel->startCommand());
    EXPECT_TRUE(panel->startCommand()->command.startsWith(QStringLiteral("/usr/bin/chromium ")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), panel->startCommand()->command);
}

TEST_F(BrowserErrorsPanelTest, ManageOpensTheSheetWhoseUnmutingThePageFollows)
{
    settings.changeMutedErrors(
        [](MutedErrors &muted) { muted.keys = keys({"src:https://a/x.js"}); });
    QWidget window;
    const auto panel = makePanel();
    auto *view = new BrowserErrorsPanelView(*panel, &window);
    EXPECT_EQ(view->mutedDetail()->text(), QStringLiteral("1 error signature or sources muted"));
    ASSERT_TRUE(view->manageButton()->isEnabled());
    view->manageButton()->click();
    auto *sheet = qobject_cast<MutedErrorsSheetView *>(view->openSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A second Manage while it is open raises no second sheet.
    view->manageButton()->click();
    EXPECT_EQ(view->openSheet(), sheet);

    ASSERT_NE(sheet->unmuteButton(QStringLiteral("src:https://a/x.js")), nullptr);
    sheet->unmuteButton(QStringLiteral("src:https://a/x.js"))->click();
    EXPECT_EQ(view->mutedDetail()->text(), QStringLiteral("Nothing muted"));
    EXPECT_FALSE(view->manageButton()->isEnabled());
    EXPECT_TRUE(sheet->isVisible());
    sheet->doneButton()->click();
    EXPECT_TRUE(test::waitFor([&] { return view->openSheet() == nullptr; }));
}

TEST_F(BrowserErrorsPanelTest, SheetListsKeysByCodePointWithTheirLabels)
{
    const QUuid kept = QUuid::createUuid();
    const QUuid gone = QUuid::createUuid();
    model().library().setProjects({projectWithID(kept, QStringLiteral("Storefront"))});
    const QString keptKey = QStringLiteral("prj:") + kept.toString(QUuid::WithoutBraces).toUpper();
    const QString goneKey = QStringLiteral("prj:") + gone.toString(QUuid::WithoutBraces).toUpper();
    // U+FB01 sorts before U+1F600 by code point, after it by UTF-16 unit.
    const QString ligature = QStringLiteral("x\uFB01");
    const QString emoji = QStringLiteral("x") + QString::fromUcs4(U"\U0001F600");
    settings.changeMutedErrors([&](MutedErrors &muted) {
        muted.keys = {QStringLiteral("src:GET https://api.example/v1"),
                      QStringLiteral("sig:exception|https://a/app.js|x is not defined"),
                      keptKey,
                      goneKey,
                      QStringLiteral("prj:not-a-uuid"),
                      QStringLiteral("SIG:upper case is no prefix"),
                      emoji,
                      ligature};
    });
    MutedErrorsSheet sheet(settings, model().library(), model().projectsController());
    QList<MutedErrorsSheet::Row> rows = sheet.rows();
    QStringList order;
    for (const auto &row : rows)
        order.append(row.key);
    QStringList expectedOrder = {QStringLiteral("SIG:upper case is no prefix"),
                                 keptKey,
                                 goneKey,
                                 QStringLiteral("prj:not-a-uuid"),
                                 QStringLiteral("sig:exception|https://a/app.js|x is not defined"),
                                 QStringLiteral("src:GET https://api.example/v1"),
                                 ligature,
                                 emoji};
    // The two project keys stand in the order of their ids' texts.
    if (goneKey < keptKey)
        std::swap(expectedOrder[1], expectedOrder[2]);
    EXPECT_EQ(order, expectedOrder);

    const QHash<QString, MutedErrors::Description> labels = [&] {
        QHash<QString, MutedErrors::Description> byKey;
        for (const auto &row : rows)
            byKey.insert(row.key, row.label);
        return byKey;
    }();
    const struct
    {
        QString key;
        const char *kind;
        QString detail;
    } cases[] = {
        {keptKey, "All errors in a project", QStringLiteral("Storefront")},
        {goneKey, "All errors in a project", QStringLiteral("A deleted project")},
        {QStringLiteral("prj:not-a-uuid"), "All errors in a project",
         QStringLiteral("A deleted project")},
        {QStringLiteral("sig:exception|https://a/app.js|x is not defined"), "Exact error",
         QStringLiteral("exception|https://a/app.js|x is not defined")},
        {QStringLiteral("src:GET https://api.example/v1"), "Script or request",
         QStringLiteral("GET https://api.example/v1")},
        {QStringLiteral("SIG:upper case is no prefix"), "Muted",
         QStringLiteral("SIG:upper case is no prefix")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(labels.value(c.key).kind, QString::fromUtf8(c.kind)) << c.key.toStdString();
        EXPECT_EQ(labels.value(c.key).detail, c.detail) << c.key.toStdString();
    }
    // The window shows the rows in that order, and a project made since
    // names its row.
    MutedErrorsSheetView view(makeSheet());
    model().library().setProjects({projectWithID(kept, QStringLiteral("Storefront")),
                                   projectWithID(gone, QStringLiteral("Checkout"))});
    EXPECT_EQ(view.shownKeys(), order);
    EXPECT_EQ(test::plainControls(&view), QStringList());
    const QList<QLabel *> shown = view.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QLabel *label) {
        return label->text() == QStringLiteral("Checkout");
    }));
}

TEST_F(BrowserErrorsPanelTest, SheetRowsGrowToTheirWholeError)
{
    settings.changeMutedErrors([](MutedErrors &muted) {
        muted.keys = {
            QStringLiteral("sig:network|POST https://api.example/v1/checkout|500 Internal "
                           "Server Error while the cart was being priced for a guest")};
    });
    MutedErrorsSheetView view(makeSheet());
    view.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    int wrapped = 0;
    for (const QLabel *label : view.findChildren<QLabel *>()) {
        if (!label->wordWrap() || !label->text().startsWith(QStringLiteral("network|")))
            continue;
        ++wrapped;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_GT(label->height(), 2 * label->fontMetrics().lineSpacing());
    }
    EXPECT_EQ(wrapped, 1);
}

TEST_F(BrowserErrorsPanelTest, SheetUnmutesOneOrAllAndCloses)
{
    settings.changeMutedErrors([](MutedErrors &muted) {
        muted.keys = keys({"src:https://a/x.js", "sig:exception|page|boom", "odd"});
    });
    MutedErrorsSheetView view(makeSheet());
    int finished = 0;
    QObject::connect(&view, &QDialog::finished, [&finished] { ++finished; });
    view.show();

    view.unmuteButton(QStringLiteral("sig:exception|page|boom"))->click();
    EXPECT_EQ(AppSettings(defaults).mutedErrors().keys, keys({"src:https://a/x.js", "odd"}));
    EXPECT_EQ(view.shownKeys(), QStringList({"odd", "src:https://a/x.js"}));
    // Muted again later, it comes back in its sorted place.
    settings.changeMutedErrors(
        [](MutedErrors &muted) { muted.keys.insert(QStringLiteral("sig:exception|page|boom")); });
    EXPECT_EQ(view.shownKeys(),
              QStringList({"odd", "sig:exception|page|boom", "src:https://a/x.js"}));

    view.unmuteAllButton()->click();
    EXPECT_TRUE(AppSettings(defaults).mutedErrors().keys.isEmpty());
    EXPECT_TRUE(view.shownKeys().isEmpty());
    // No Unmute is left to press.
    const QList<QPushButton *> buttons = view.findChildren<QPushButton *>();
    EXPECT_TRUE(std::none_of(buttons.cbegin(), buttons.cend(), [&view](QPushButton *button) {
        return button->objectName().startsWith(QStringLiteral("unmute:")) &&
               button->isVisibleTo(&view);
    }));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(view.isVisible());

    // Return and Escape close it as Done does, once each.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        view.show();
        const int before = finished;
        QTest::keyClick(&view, key);
        EXPECT_EQ(finished, before + 1) << key;
        EXPECT_FALSE(view.isVisible()) << key;
    }
}

class BrowserErrorsWithModel : public test::ModelFixture
{};

TEST_F(BrowserErrorsWithModel, CopiedCommandIsTheBrowserProblemsOwn)
{
    settings.setBrowserDebuggingPort(9333);
    browser.installed =
        DebuggingBrowser{QStringLiteral("Chromium"), QStringLiteral("/usr/bin/chromium")};
    BrowserErrorsPanel panel(settings, model().browserCapture(), model().library(),
                             model().projectsController());
    panel.findBrowser();
    ASSERT_TRUE(test::waitFor([&] { return panel.startCommand().has_value(); }));
    const QString folder = model().browserCapture().browserProfileFolder();
    EXPECT_EQ(panel.startCommand()->command, browser.installed->command(9333, folder));
    EXPECT_TRUE(panel.startCommand()->command.contains(QStringLiteral("--user-data-dir=")));
    const FixableProblem problem =
        FixableProblem::browserNotConnected(browser.installed, 9333, folder);
    EXPECT_TRUE(problem.message.contains(panel.startCommand()->command))
        << problem.message.toStdString();
    ASSERT_TRUE(panel.copyStartCommand());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), panel.startCommand()->command);
}

TEST_F(BrowserErrorsWithModel, PageAndSheetFollowTheModel)
{
    const Project shop = makeProject(QStringLiteral("Shop"));
    model().library().setProjects({shop});
    const QString shopKey =
        QStringLiteral("prj:") + shop.id.toString(QUuid::WithoutBraces).toUpper();
    const QString goneKey =
        QStringLiteral("prj:") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    settings.changeMutedErrors([&](MutedErrors &muted) { muted.keys = {shopKey, goneKey}; });
    MutedErrorsSheet names(settings, model().library(), model().projectsController());
    QHash<QString, QString> details;
    for (const MutedErrorsSheet::Row &row : names.rows())
        details.insert(row.key, row.label.detail);
    EXPECT_EQ(details.value(shopKey), QStringLiteral("Shop"));
    EXPECT_EQ(details.value(goneKey), QStringLiteral("A deleted project"));

    BrowserErrorsPanel panel(settings, model().browserCapture(), model().library(),
                             model().projectsController());
    BrowserErrorsPanelView view(panel);
    int changes = 0;
    QObject::connect(&model().browserCapture(), &BrowserCaptureController::browserConnectedChanged,
                     [&changes] { ++changes; });
    model().browserCapture().handleConnectionChanged(1);
    EXPECT_EQ(panel.connectionShown(), true);
    EXPECT_TRUE(view.connectedPill()->isVisibleTo(&view));
    EXPECT_EQ(changes, 1);

    settings.changeMutedErrors([](MutedErrors &muted) { muted.keys = keys({"odd", "src:a"}); });
    MutedErrorsSheet sheet(settings, model().library(), model().projectsController());
    sheet.unmute(QStringLiteral("odd"));
    EXPECT_EQ(AppSettings(defaults).mutedErrors().keys, keys({"src:a"}));
    sheet.unmuteAll();
    EXPECT_TRUE(AppSettings(defaults).mutedErrors().keys.isEmpty());
}

TEST_F(BrowserErrorsWithModel, TheBrowserProblemsFixLandsOnItsPage)
{
    SettingsPages::Sources sources;
    sources.settings = &settings;
    sources.library = &model().library();
    sources.projects = &model().projectsController();
    sources.browserCapture = &model().browserCapture();
    ProjectWindow::Environment environment;
    environment.page = [pages = SettingsPages(sources)](ProjectSection section,
                                                        ProjectWindowState &state) {
        return pages.make(section, &state);
    };
    ModelProjectWindowPort windowPort(model());
    ProjectWindow window({model().library(), settings, model().bugList(), windowPort},
                         std::move(environment));
    const auto &place = FixableProblem::browserNotConnected().place;
    ASSERT_TRUE(place && std::holds_alternative<FixableProblem::ProjectPlace>(*place));
    window.showSection(std::get<FixableProblem::ProjectPlace>(*place).section);
    EXPECT_NE(window.pagePane()->findChild<BrowserErrorsPanelView *>(), nullptr);
    window.showSection(ProjectSection::dictation);
    EXPECT_NE(window.pagePane()->findChild<DictationPanelView *>(), nullptr);
}

} // namespace

#include "TestXClient.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/DevToolsPageClient.h"
#include "support/FakeHttpServer.h"
#include "support/HeadlessChromium.h"
#include "support/QuickRecordings.h"
#include "support/RealRecorderFixture.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/browser/SystemBrowserBridge.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/ports/ModelBugsPort.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/SidebarFooterController.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

constexpr char failingPage[] = R"HTML(<!doctype html>
<html><head><title>Checkout</title></head>
<body><button id="pay">Pay</button>
<script>
console.log('cart ready');
fetch('/missing.json').then(() => {
  setTimeout(() => { throw new TypeError('price is undefined'); }, 0);
});
</script></body></html>)HTML";

bool hasEvent(const QList<InputEvent> &events, InputEventKind kind)
{
    return std::any_of(events.cbegin(), events.cend(),
                       [kind](const InputEvent &event) { return event.kind == kind; });
}

std::string timeline(const QList<InputEvent> &events)
{
    std::string text;
    for (const InputEvent &event : events)
        text += QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact).toStdString() + "\n";
    return text;
}

// The application model with the real recorder, input monitor and browser
// bridge on the test display, following a headless Chromium.
class BrowserCaptureOnDisplay : public test::RealRecorderFixture
{
protected:
    void SetUp() override
    {
        RealRecorderFixture::SetUp();
        if (HasFatalFailure())
            return;
        site.route(
            "GET", "/checkout.html",
            test::FakeResponse::text(200, failingPage).withHeader("Content-Type", "text/html"));
        site.route("GET", "/missing.json",
                   test::FakeResponse::json(404, R"({"error":"no such price"})"));
        site.route("GET", "/favicon.ico", test::FakeResponse::text(204));
        ASSERT_TRUE(chromium.start());

        settings.setBrowserDebuggingPort(chromium.port());
        settings.setAutoMarkOnBrowserError(true);

        AppModel::Services services = realServices();
        services.browser = &bridge;
        makeModel(services);
    }

    test::FakeHttpServer site;
    test::HeadlessChromium chromium;
    SystemBrowserBridge bridge;
};

} // namespace

TEST_F(BrowserCaptureOnDisplay, AScriptErrorMarksABugWhoseCaptureHoldsThePagesEvents)
{
    const AvailableContent content = model->recording().loadAvailableContent();
    ASSERT_FALSE(content.displays.isEmpty());
    model->recording().startRecording(CaptureSource{content.displays.first()});
    ASSERT_EQ(model->activeRecording().recordingState(), RecordingState::recording)
        << model->recording().lastError().value_or("").toStdString();

    // The sidebar's chip follows the connection.
    SidebarFooterController::Lookups lookups;
    lookups.hasCredential = [](KeychainStore::Key) { return false; };
    lookups.agentUsable = [](const QString &, const QString &) { return false; };
    ModelBugsPort port(*model);
    SidebarFooterController footer(model->settings(), model->activeRecording(), port, lookups);
    ASSERT_TRUE(test::waitFor([this] { return model->browserCapture().browserConnected(); }, 60s));
    const QList<SidebarChip> chips = footer.chips();
    ASSERT_FALSE(chips.isEmpty());
    EXPECT_EQ(chips.last().kind, SidebarChip::Kind::browser);
    EXPECT_EQ(chips.last().text, QStringLiteral("Chrome DevTools connected"));

    const QString id = chromium.pages().first().toObject().value("id").toString();
    test::DevToolsPageClient tab(*chromium.debuggerUrl(id));
    // The bridge has the page's events on once its click capture is in.
    ASSERT_TRUE(test::waitFor(
        [&] { return tab.evaluate("window.__tollixClickInstalled === true") == QJsonValue(true); },
        60s));
    const QString page = site.baseUrl().toString() + QStringLiteral("/checkout.html");
    ASSERT_TRUE(tab.call("Page.navigate", {{"url", page}}));

    ASSERT_TRUE(
        test::waitFor([this] { return model->marking().lastMarkedBugID().has_value(); }, 60s));
    const QUuid bugID = *model->marking().lastMarkedBugID();
    ASSERT_TRUE(
        test::waitFor([this] { return model->marking().pendingCaptureCount() == 0; }, 120s));

    const BugCapture capture = *model->library().bug(bugID);
    EXPECT_TRUE(capture.autoTriggered);
    EXPECT_EQ(capture.status, BugStatus::queued());
    const QList<InputEvent> events =
        store.loadEvents(capture, *model->library().session(capture.sessionID));
    EXPECT_TRUE(hasEvent(events, InputEventKind::consoleLog));
    EXPECT_TRUE(hasEvent(events, InputEventKind::networkError));
    EXPECT_TRUE(hasEvent(events, InputEventKind::jsError));
    EXPECT_EQ(capture.environment.valuesByKey().value(QStringLiteral("page_url")), page)
        << QJsonDocument(capture.environment.toJson()).toJson().toStdString() << timeline(events);
    EXPECT_TRUE(capture.environment.valuesByKey()
                    .value(QStringLiteral("browser"))
                    .contains(QStringLiteral("Chrome")));
}

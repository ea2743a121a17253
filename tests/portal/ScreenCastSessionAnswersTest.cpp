#include "platform/portal/ScreenCastSession.h"

#include "portal/FakeScreenCastPortal.h"
#include "portal/OpenOutcome.h"
#include "support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace tollix::platform {
namespace {

using test::FakePortalSettings;
using test::FakeScreenCastPortal;
using test::StartAnswer;

// The portal's side is played by FakeScreenCastPortal on a session bus that
// starts no service (tests/portal/bus-without-services.conf).
class ScreenCastAnswersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        ASSERT_TRUE(bus) << "no session bus";
        ASSERT_FALSE(bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")))
            << "a desktop portal runs on this bus: run the test under dbus-run-session with "
               "tests/portal/bus-without-services.conf";
    }

    std::unique_ptr<FakeScreenCastPortal> publish(FakePortalSettings settings)
    {
        auto portal = std::make_unique<FakeScreenCastPortal>(settings);
        EXPECT_TRUE(portal->publish());
        return portal;
    }

    // Asks the portal something and waits for the answer: the bus keeps
    // each connection's messages in order, so whatever either side sent
    // before has arrived.
    void roundTrip()
    {
        bool answered = false;
        ScreenCastSession::queryOffer([&](const ScreenCastOffer &) { answered = true; },
                                      &m_context);
        ASSERT_TRUE(test::waitFor([&] { return answered; }));
    }

    std::shared_ptr<test::OpenOutcome> openAndWait(const ScreenCastRequest &request)
    {
        auto outcome = test::startOpening(request, &m_context);
        EXPECT_TRUE(test::waitFor([&] { return outcome->done; }));
        return outcome;
    }

    QObject m_context;
};

TEST_F(ScreenCastAnswersTest, GrantedStreamIsDescribedAndClosedWithTheSession)
{
    const auto portal = publish({});
    const auto outcome = openAndWait({});
    ASSERT_TRUE(outcome->session) << outcome->error.toStdString();
    ScreenCastSession &session = *outcome->session;

    EXPECT_EQ(session.nodeId(), 57u);
    EXPECT_EQ(session.size(), QSize(1280, 720));
    EXPECT_EQ(session.position(), QPoint(1920, 0));
    EXPECT_EQ(session.sourceType(), ScreenCastRequest::monitor);
    EXPECT_EQ(session.restoreToken(), QStringLiteral("next-token"));
    EXPECT_NE(fcntl(session.pipeWireFd(), F_GETFD), -1);
    EXPECT_EQ(portal->sessionCloses(), 0);

    outcome->session.reset();
    EXPECT_TRUE(test::waitFor([&] { return portal->sessionCloses() == 1; }));
}

struct FailedStart
{
    const char *name;
    StartAnswer answer;
    bool cancelled;
    const char *words;
};

class ScreenCastFailedStartTest : public ScreenCastAnswersTest,
                                  public ::testing::WithParamInterface<FailedStart>
{};

TEST_P(ScreenCastFailedStartTest, FailureSaysWhyAndLeavesNoSession)
{
    FakePortalSettings settings;
    settings.start = GetParam().answer;
    const auto portal = publish(settings);
    ScreenCastRequest request;
    request.choiceLimit = 300ms;

    const auto outcome = openAndWait(request);
    EXPECT_FALSE(outcome->session);
    EXPECT_EQ(outcome->cancelled, GetParam().cancelled);
    EXPECT_THAT(outcome->error.toStdString(), HasSubstr(GetParam().words));
    // A session the desktop ended itself is gone already.
    if (GetParam().answer != StartAnswer::endSession) {
        EXPECT_TRUE(test::waitFor([&] { return portal->sessionCloses() == 1; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScreenCastFailedStartTest,
    ::testing::Values(FailedStart{"cancelled", StartAnswer::cancel, true, "cancelled"},
                      FailedStart{"failed", StartAnswer::fail, false, "couldn't share"},
                      FailedStart{"unanswered", StartAnswer::silent, false, "in time"},
                      FailedStart{"ended", StartAnswer::endSession, false, "ended"},
                      FailedStart{"empty", StartAnswer::noStreams, false, "no screen or window"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreenCastAnswersTest, UnansweredDialogIsWithdrawnOnlyWhenItsTimeIsUp)
{
    FakePortalSettings settings;
    settings.start = StartAnswer::silent;
    const auto portal = publish(settings);
    ScreenCastRequest request;
    request.choiceLimit = 1s;

    const auto outcome = test::startOpening(request, &m_context);
    ASSERT_TRUE(test::waitFor([&] { return portal->startCalls() == 1; }));
    roundTrip();
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(portal->requestCloses(), 0);

    ASSERT_TRUE(test::waitFor([&] { return outcome->done; }));
    EXPECT_TRUE(test::waitFor([&] { return portal->requestCloses() == 1; }));
}

struct SelectionCase
{
    const char *name;
    unsigned version;
    unsigned cursorModes;
    unsigned offeredSources;
    bool cursorAsMetadata;
    quint32 requestedSources;
    const char *restoreToken;
    // What SelectSources gets; 0 and "" for an option left out.
    unsigned types;
    unsigned cursorMode;
    unsigned persistMode;
    const char *sentToken;
    bool metadataUsed;
};

class ScreenCastSelectionTest : public ScreenCastAnswersTest,
                                public ::testing::WithParamInterface<SelectionCase>
{};

TEST_P(ScreenCastSelectionTest, SourcesAndPointerAreAskedAsThePortalOffersThem)
{
    const SelectionCase &given = GetParam();
    FakePortalSettings settings;
    settings.version = given.version;
    settings.cursorModes = given.cursorModes;
    settings.sourceTypes = given.offeredSources;
    const auto portal = publish(settings);
    ScreenCastRequest request;
    request.cursorAsMetadata = given.cursorAsMetadata;
    request.sourceTypes = given.requestedSources;
    request.restoreToken = QString::fromUtf8(given.restoreToken);

    const auto outcome = openAndWait(request);
    ASSERT_TRUE(outcome->session) << outcome->error.toStdString();
    const QVariantMap &options = portal->selectedOptions();
    EXPECT_EQ(options.value(QStringLiteral("types")).toUInt(), given.types);
    EXPECT_FALSE(options.value(QStringLiteral("multiple")).toBool());
    EXPECT_EQ(options.value(QStringLiteral("cursor_mode")).toUInt(), given.cursorMode);
    EXPECT_EQ(options.value(QStringLiteral("persist_mode")).toUInt(), given.persistMode);
    EXPECT_EQ(options.value(QStringLiteral("restore_token")).toString().toStdString(),
              given.sentToken);
    EXPECT_EQ(outcome->session->cursorAsMetadata(), given.metadataUsed);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, ScreenCastSelectionTest,
    ::testing::Values(
        // name, version, cursor modes, offered sources, metadata asked, sources asked, token,
        // then: types, cursor mode, persist mode, token sent, metadata used
        SelectionCase{"firstGrant", 4, 7, 3, true, 3, "", 3, 4, 2, "", true},
        SelectionCase{"restored", 4, 7, 3, true, 3, "old-token", 3, 4, 2, "old-token", true},
        SelectionCase{"embeddedAsked", 4, 7, 3, false, 3, "", 3, 2, 2, "", false},
        SelectionCase{"noMetadataOffered", 4, 3, 3, true, 3, "", 3, 2, 2, "", false},
        SelectionCase{"onlyHiddenOffered", 4, 1, 3, true, 3, "", 3, 0, 2, "", false},
        SelectionCase{"beforePersistence", 3, 7, 1, true, 3, "old-token", 1, 4, 0, "", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreenCastAnswersTest, SourceKindTheDesktopCannotShareFailsBeforeAnyDialog)
{
    FakePortalSettings settings;
    settings.sourceTypes = ScreenCastRequest::monitor;
    const auto portal = publish(settings);
    ScreenCastRequest request;
    request.sourceTypes = ScreenCastRequest::window;

    const auto outcome = openAndWait(request);
    EXPECT_FALSE(outcome->session);
    EXPECT_FALSE(outcome->cancelled);
    EXPECT_FALSE(outcome->error.isEmpty());
    EXPECT_TRUE(portal->selectedOptions().isEmpty());
}

TEST_F(ScreenCastAnswersTest, MissingPortalIsToldApartFromAFailure)
{
    std::optional<ScreenCastOffer> offer;
    ScreenCastSession::queryOffer([&](const ScreenCastOffer &given) { offer = given; }, &m_context);
    ASSERT_TRUE(test::waitFor([&] { return offer.has_value(); }));
    EXPECT_FALSE(offer->isAvailable());

    const auto outcome = openAndWait({});
    EXPECT_FALSE(outcome->session);
    EXPECT_FALSE(outcome->cancelled);
    EXPECT_EQ(outcome->error, offer->error);
    EXPECT_THAT(outcome->error.toStdString(), HasSubstr("no screen sharing portal"));
}

TEST_F(ScreenCastAnswersTest, OfferReadsThePortalsProperties)
{
    FakePortalSettings settings;
    settings.version = 5;
    settings.sourceTypes = 7;
    settings.cursorModes = 6;
    const auto portal = publish(settings);

    std::optional<ScreenCastOffer> offer;
    ScreenCastSession::queryOffer([&](const ScreenCastOffer &given) { offer = given; }, &m_context);
    ASSERT_TRUE(test::waitFor([&] { return offer.has_value(); }));
    EXPECT_TRUE(offer->isAvailable());
    EXPECT_EQ(offer->version, 5u);
    EXPECT_EQ(offer->sourceTypes, 7u);
    EXPECT_EQ(offer->cursorModes, 6u);
}

TEST_F(ScreenCastAnswersTest, SessionTheDesktopEndsSaysSoOnce)
{
    const auto portal = publish({});
    const auto outcome = openAndWait({});
    ASSERT_TRUE(outcome->session) << outcome->error.toStdString();
    int closedSignals = 0;
    QObject::connect(outcome->session.get(), &ScreenCastSession::closed, [&] { ++closedSignals; });

    portal->endSession();
    portal->endSession();
    roundTrip();
    EXPECT_EQ(closedSignals, 1);

    // The portal ended it: nothing is left to close.
    outcome->session.reset();
    roundTrip();
    EXPECT_EQ(portal->sessionCloses(), 0);
}

TEST_F(ScreenCastAnswersTest, GrantThatComesAfterTheCallerWentIsClosedWithoutWithdrawingTheDialog)
{
    FakePortalSettings settings;
    settings.holdStart = true;
    const auto portal = publish(settings);
    auto context = std::make_unique<QObject>();
    const auto outcome = test::startOpening({}, context.get());

    ASSERT_TRUE(test::waitFor([&] { return portal->startCalls() == 1; }));
    roundTrip();

    context.reset();
    portal->answerStart();
    EXPECT_TRUE(test::waitFor([&] { return portal->sessionCloses() == 1; }));
    EXPECT_EQ(portal->requestCloses(), 0);
    EXPECT_FALSE(outcome->done);
}

} // namespace
} // namespace tollix::platform
